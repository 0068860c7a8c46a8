#pragma once

#include "platform/Record.h"
#include "widgets/StandInBoard.h"

#include <QImage>

// The snapshot note over the live class, for now a stand-in that holds the teacher's page turns off
// while it is in front, shows the snapshot it was handed, and asks the live-class screen to reopen
// its page when it closes.
class AddClipNoteBoard : public StandInBoard
{
    Q_OBJECT
    Q_PROPERTY(QImage screenImage READ screenImage WRITE setScreenImage)
    Q_PROPERTY(Record dictCourse READ dictCourse WRITE setDictCourse)
public:
    explicit AddClipNoteBoard(QWidget *parent = nullptr);

    QImage screenImage() const { return m_screenImage; }
    void setScreenImage(const QImage &image);
    Record dictCourse() const { return m_dictCourse; }
    void setDictCourse(const Record &course) { m_dictCourse = course; }

private:
    void showSnapshot();

    QImage m_screenImage;
    Record m_dictCourse;
};
