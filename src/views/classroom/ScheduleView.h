#pragma once

#include "platform/ListView.h"
#include "platform/Record.h"
#include "platform/UiSignal.h"

#include <QDateTime>
#include <QList>
#include <QPalette>
#include <QPointer>
#include <QWidget>


class QLabel;
class ScheduleBand;
class ScheduleBlock;
class SignalButton;

// One day's timetable: a column of numbered periods, a block per lecture over its periods and, in the
// gaps, bands that point to the self-study rooms. Every rebuild draws it again from the list and the
// selected day. It takes its own signals and opens the lecture screens by name on the "root" stack.
class ScheduleView : public QWidget, public UiSignalReceiver
{
    Q_OBJECT
public:
    static inline const QString kClass = QStringLiteral("ScheduleView");
    static inline const QString DETAIL = QStringLiteral("DETAIL");
    static inline const QString WRITE = QStringLiteral("WRITE");
    static inline const QString CHECKIN = QStringLiteral("CHECKIN");
    static inline const QString LOCATION = QStringLiteral("LOCATION");
    static inline const QString SEARCH = QStringLiteral("SEARCH");

    static constexpr int kRowHeight = 35;
    static constexpr int kMinRows = 12;
    static constexpr int kMaxRows = 100;
    // The rows hold no more lectures than rows side by side: past that many, a list (a server's
    // fault) would only cost a widget per lecture that no one can see.
    static constexpr int kMaxBlocks = kMaxRows;
    // A band is offered for a day no more than this far behind now.
    static constexpr qint64 kBandGraceSecs = 3600;

    // Periods first..last, 1-based and inclusive.
    struct Span
    {
        int first = 0;
        int last = 0;
        bool operator==(const Span &other) const = default;
    };

    // What a rebuild draws, worked out from the list alone.
    struct Plan
    {
        int rows = kMinRows;
        QList<int> drawn;     // indices of the records that get a block, in list order
        QList<Span> blocks;   // their periods, clipped to the rows
        QList<Span> gaps;     // free periods, top down
    };
    // Records without a usable first and last period are left out (and logged), and so are those past
    // the first kMaxBlocks drawn; the rest decide the rows, and the gaps are whatever no lecture
    // covers, whatever the list's order.
    static Plan plan(const RecordList &courses);

    explicit ScheduleView(QWidget *parent = nullptr);

    // Absent and empty lists draw alike: no lectures.
    void setArrayCourse(const RecordList &courses) { m_arrayCourse = courses; }
    RecordList arrayCourse() const { return m_arrayCourse; }
    // An invalid date means no day is chosen.
    void setSelDate(const QDateTime &date) { m_selDate = date; }
    QDateTime selDate() const { return m_selDate; }

    void loadContent();

    // What the last rebuild drew.
    ListView *scrollArea() const { return m_scroll; }
    const QList<QLabel *> &indexLabels() const { return m_indexLabel; }
    const QList<SignalButton *> &blocks() const { return m_blocks; }
    const QList<QWidget *> &bands() const { return m_bands; }

    bool receiveUiSignal(const UiSignal &signal) override;

    static QColor periodGrey() { return QColor(186, 186, 186); }
    static QColor periodGreen() { return QColor(0x4C, 0xAF, 0x3F); }

private:
    void showRestView(const QRect &frame);
    bool bandsAllowed() const;
    void fillPeriods(const Plan &plan);
    // Lets go of the pieces past the first `keep`.
    template<typename Piece>
    static void trim(QList<Piece *> &pieces, qsizetype keep);
    // The periods of the lecture under way, if the list is today's; none is {0, 0}.
    Span currentSpan(const Plan &plan) const;
    void openSearch();

    RecordList m_arrayCourse;
    QDateTime m_selDate;
    QPointer<ListView> m_scroll;
    QWidget *m_canvas = nullptr;
    QWidget *m_column = nullptr;
    QList<QLabel *> m_indexLabel;
    QList<ScheduleBlock *> m_blockPool;
    QList<ScheduleBand *> m_bandPool;
    QList<SignalButton *> m_blocks;
    QList<QWidget *> m_bands;
    QPalette m_bandPalette;
    QFont m_smallFont;
    QPalette m_blockPalette;
};
