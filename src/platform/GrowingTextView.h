#pragma once

#include "platform/SignalTextView.h"

// A text input that grows with its text, line by line, from its fewest lines up to its most and
// scrolls beyond them, as a chat bar's input does. heightWillChange is sent before the input takes a
// new height, so that its owner can make the room first (a bar at the bottom grows upwards with it).
class GrowingTextView : public SignalTextView
{
    Q_OBJECT
public:
    explicit GrowingTextView(QWidget *parent = nullptr);

    void setLineRange(int minLines, int maxLines);
    int minLines() const { return m_minLines; }
    int maxLines() const { return m_maxLines; }
    // Room between the frame and the text at the left and the right.
    void setSideInsets(int left, int right);

    // The lines the text takes at the input's width, wrapped as the input wraps them (at least 1).
    int lineCount() const;
    // The input's height when it shows that many lines.
    int heightForLines(int lines) const;
    // The height the text asks for now, within the line range.
    int fittingHeight() const;

signals:
    void heightWillChange(int height);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fitHeight();

    int m_minLines = 1;
    int m_maxLines = 1;
    bool m_fitting = false;
};
