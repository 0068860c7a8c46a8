/*
 * Declares the row cell of the test statistics. It has a fixed height, a grey background shared
 * with its point's ring, and getters for every label and plate that loadContent or the layout
 * sets.
 */
#pragma once

#include "platform/Record.h"

#include <QWidget>

class TextLabel;

// One course of the test statistics on a time line down the left edge: rows of 120 points join
// their line pieces into one.
class TestAnalysisCell : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("TestAnalysisCell");
    // The boards return kHeight as the row height, and the line is just as tall, so the rows' line
    // pieces touch.
    static constexpr int kHeight = 120;
    // Returned by a function rather than stored; it feeds both the cell's style sheet and the
    // point's border.
    static QColor background() { return QColor(0xF2, 0xF2, 0xF2); }

    explicit TestAnalysisCell(QWidget *parent = nullptr);

    void loadContent(const Record &stats);

    TextLabel *name() const { return m_name; }
    TextLabel *lbRate() const { return m_lbRate; }
    TextLabel *lbDate() const { return m_lbDate; }
    TextLabel *lbCount() const { return m_lbCount; }
    TextLabel *lbRight() const { return m_lbRight; }
    TextLabel *lbWrong() const { return m_lbWrong; }
    QWidget *line() const { return m_line; }
    QWidget *point() const { return m_point; }
    QWidget *imgBg() const { return m_imgBg; }
    QWidget *rateBg() const { return m_rateBg; }

private:
    void layoutPrototype();
    void fitToScreen();

    TextLabel *m_name = nullptr;
    TextLabel *m_lbRate = nullptr;
    TextLabel *m_lbDate = nullptr;
    TextLabel *m_lbCount = nullptr;
    TextLabel *m_lbRight = nullptr;
    TextLabel *m_lbWrong = nullptr;
    QWidget *m_line = nullptr;
    QWidget *m_point = nullptr;
    QWidget *m_imgBg = nullptr;
    QWidget *m_rateBg = nullptr;
};
