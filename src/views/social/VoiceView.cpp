#include "views/social/VoiceView.h"

#include "core/FaceText.h"
#include "platform/TextLabel.h"

VoiceView::VoiceView(QWidget *parent) : QWidget(parent), m_time(new TextLabel(this))
{
    m_time->setFont(FaceText::systemFont(14));
    m_time->setTextColor(QColor(137, 137, 137));
    m_time->setGeometry(0, 0, 80, 32);
    setAccessibleName(QStringLiteral("语音"));
}

void VoiceView::loadData(const CourseNoteRecord &note)
{
    m_note = note;
    m_time->setText(QStringLiteral("%1s").arg(note.voiceRecordTime()));
}

QString VoiceView::timeText() const
{
    return m_time->text();
}
