#pragma once

#include "core/CourseRecords.h"

#include <QWidget>

class TextLabel;

// A voice note's play control. Until playback lands it shows the recording's length and plays nothing.
class VoiceView : public QWidget
{
    Q_OBJECT
public:
    explicit VoiceView(QWidget *parent = nullptr);

    void loadData(const CourseNoteRecord &note);
    CourseNoteRecord note() const { return m_note; }
    QString timeText() const;

private:
    CourseNoteRecord m_note;
    TextLabel *m_time;
};
