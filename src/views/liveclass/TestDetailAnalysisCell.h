#pragma once

#include "platform/Record.h"

#include <QWidget>

class TextLabel;

// One test of a course: its name, its number of questions, the counts in words and a bar of three
// parts, right in green, not done in yellow and wrong in red, across the row.
class TestDetailAnalysisCell : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("TestDetailAnalysisCell");
    static constexpr int kHeight = 75;
    static constexpr int kRightMargin = 20;
    // Where the prototype lays out the bars before a record has sized them.
    static constexpr int kBarLeft = 20;
    static constexpr int kBarTop = 56;
    static constexpr int kBarHeight = 8;

    explicit TestDetailAnalysisCell(QWidget *parent = nullptr);

    void loadContent(const Record &result);

    TextLabel *name() const { return m_name; }
    TextLabel *total() const { return m_total; }
    TextLabel *des() const { return m_des; }
    QWidget *green() const { return m_green; }
    QWidget *yellow() const { return m_yellow; }
    QWidget *red() const { return m_red; }

private:
    void layoutBars(const Record &result);

    TextLabel *m_name = nullptr;
    TextLabel *m_total = nullptr;
    TextLabel *m_des = nullptr;
    QWidget *m_green = nullptr;
    QWidget *m_yellow = nullptr;
    QWidget *m_red = nullptr;
};
