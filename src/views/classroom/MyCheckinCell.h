#pragma once

#include "platform/Record.h"

#include <QList>
#include <QWidget>

class CheckinDayView;
class CheckinPanel;
class TextLabel;

// One course of the check-in history: name, teacher, room, term and the number of missed check-ins,
// and, unfolded, a panel of the course's lectures five to a row, each with its date and whether the
// student was checked in. Rows are reused: load() shows as many lectures as the course has, making
// more day views only when a course needs more than any before it.
class MyCheckinCell : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kFoldedHeight = 48;
    static constexpr int kPanelLeft = 10;
    static constexpr int kPanelTop = 48;
    static constexpr int kPanelWidth = 300;
    static constexpr int kPerRow = 5;
    static constexpr int kDayRowHeight = 45;

    explicit MyCheckinCell(QWidget *parent = nullptr);

    // The row's height for the course: folded, or unfolded over its records.
    static int heightFor(const Record &course);
    // "yyyy.MM" of a "yyyyMMdd" date; a shorter text shows as it is.
    static QString getTime(const QString &date);
    // "MM.dd" of a "yyyyMMdd" date; a shorter text shows as it is.
    static QString dayText(const QString &date);

    void setDictCourse(const Record &course) { m_dictCourse = course; }
    Record dictCourse() const { return m_dictCourse; }
    void load();

    TextLabel *name() const { return m_name; }
    TextLabel *teacher() const { return m_teacher; }
    TextLabel *classroom() const { return m_classroom; }
    TextLabel *time() const { return m_time; }
    TextLabel *countUncheck() const { return m_countUncheck; }
    QWidget *viewCheckin() const;
    int rowLineCount() const;
    // Day views made so far, shown or not.
    const QList<CheckinDayView *> &days() const { return m_days; }
    int shownDays() const { return m_shownDays; }

private:
    void initSelf();
    void showRecords(const RecordList &records);

    Record m_dictCourse;
    TextLabel *m_name = nullptr;
    TextLabel *m_teacher = nullptr;
    TextLabel *m_classroom = nullptr;
    TextLabel *m_time = nullptr;
    TextLabel *m_countUncheck = nullptr;
    CheckinPanel *m_viewCheckin = nullptr;
    QList<CheckinDayView *> m_days;
    int m_shownDays = 0;
};

// One lecture in the panel: its date over a checked or unchecked picture, drawn as one view so that
// a long term costs one widget per lecture.
class CheckinDayView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDateHeight = 20;
    static constexpr int kIconHeight = 28;

    explicit CheckinDayView(QWidget *parent = nullptr);

    void setDay(const QString &date, bool checkedIn);
    QString date() const { return m_date; }
    bool isCheckedIn() const { return m_checkedIn; }
    QString imageName() const;
    // Where the picture is drawn, in the view.
    QRect iconRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_date;
    bool m_checkedIn = false;
};
