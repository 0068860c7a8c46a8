#pragma once

#include "core/CourseRecord.h"

#include <QList>
#include <QWidget>

class BaseButton;
class RemoteImageView;
class TextLabel;

// A course as a card on a timeline, for my courses and a teacher's course page alike: name, dates,
// number of lectures and the "mine" badge; open, it lists the course's lectures, each with a play
// button (its recorded lessons) and a download button (its handouts). The buttons send PLAY and
// DOWNLOAD with the lecture, declared by the screen that lists the card. Rows are reused: load()
// draws everything anew from the record and the open state.
class CourseCell : public QWidget
{
    Q_OBJECT
public:
    static inline const QString PLAY = QStringLiteral("PLAY");
    static inline const QString DOWNLOAD = QStringLiteral("DOWNLOAD");
    static inline const QString kLectureFormat = QStringLiteral("第%1讲:");

    static constexpr int kCardWidth = 293;
    static constexpr int kCardHeight = 69;
    static constexpr int kLectureHeight = 50;
    static constexpr int kClosedRowHeight = 88;
    static constexpr int kOpenRowHeight = 78;

    CourseCell(const QString &boardClass, QWidget *parent = nullptr);

    void setDictCurriculum(const CourseRecord &course) { m_dictCurriculum = course; }
    CourseRecord dictCurriculum() const { return m_dictCurriculum; }
    void setIsSelected(bool selected) { m_isSelected = selected; }
    bool isSelected() const { return m_isSelected; }
    void load();

    // The row's height for the course, open or closed.
    static int rowHeight(const CourseRecord &course, bool open);

    QWidget *card() const { return m_card; }
    TextLabel *title() const { return m_title; }
    TextLabel *dates() const { return m_dates; }
    TextLabel *count() const { return m_count; }
    RemoteImageView *badge() const { return m_badge; }
    // Present only while the card is open.
    QWidget *lectureArea() const { return m_lectureArea; }
    QList<BaseButton *> playButtons() const { return m_playButtons; }
    QList<BaseButton *> downloadButtons() const { return m_downloadButtons; }

private:
    void loadCurriculumList(const RecordList &lectures);

    QString m_boardClass;
    CourseRecord m_dictCurriculum;
    bool m_isSelected = false;
    QWidget *m_timeline;
    QWidget *m_card;
    TextLabel *m_title;
    RemoteImageView *m_clock;
    TextLabel *m_dates;
    TextLabel *m_count;
    RemoteImageView *m_badge;
    QWidget *m_lectureArea = nullptr;
    QList<BaseButton *> m_playButtons;
    QList<BaseButton *> m_downloadButtons;
};
