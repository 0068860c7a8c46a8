#pragma once

#include <QLabel>

// A label as phone screens use it: plain text in one colour, vertically centred, with a number of
// lines. 0 lines means no limit: the text wraps at word boundaries (and between Chinese characters).
// With a limit the text wraps up to that many lines and the last line shown ends in "…" when cut.
class TextLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TextLabel(QWidget *parent = nullptr);
    explicit TextLabel(const QString &text, QWidget *parent = nullptr);

    void setTextColor(const QColor &color);
    QColor textColor() const;
    // A horizontal alignment alone keeps the text vertically centred.
    void setTextAlignment(Qt::Alignment alignment);
    void setNumberOfLines(int lines);
    int numberOfLines() const { return m_lines; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The lines that fit in `width`, the last one elided when the limit cuts the text.
    QStringList limitedLines(int width) const;

    int m_lines = 1;
};
