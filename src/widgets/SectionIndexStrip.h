#pragma once

#include <QStringList>
#include <QWidget>

// The index strip along a sectioned list's right edge: one letter per section, drawn in black and
// centred top to bottom. Touching or dragging over a letter, or the arrow keys, choose its section.
class SectionIndexStrip : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 16;
    static constexpr int kLetterHeight = 15;

    explicit SectionIndexStrip(QWidget *parent = nullptr);

    void setTitles(const QStringList &titles);
    const QStringList &titles() const { return m_titles; }
    // The section of the letter at y; -1 when there are no letters.
    int sectionAt(int y) const;

signals:
    void sectionTouched(int section);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int lettersTop() const;
    void touch(int section);

    QStringList m_titles;
    int m_current = -1;
};
