#pragma once

#include "platform/Record.h"

#include <QWidget>

class QLabel;
class TextLabel;

// One test with wrong answers: its name and "共12道错题" with the number in green.
class WrongCell : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("WrongCell");
    static constexpr int kHeight = 55;

    explicit WrongCell(QWidget *parent = nullptr);

    void loadContent(const Record &wrong);
    // The count as rich text: "共" and "道错题" in grey around the number in green.
    static QString countText(const QString &errorNum);

    TextLabel *name() const { return m_name; }
    QLabel *countNum() const { return m_countNum; }

private:
    TextLabel *m_name = nullptr;
    QLabel *m_countNum = nullptr;
};

// A course's heading over its tests in the wrong-answer list.
class WrongSectionHeader : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 55;

    explicit WrongSectionHeader(int width, QWidget *parent = nullptr);

    void setCourseName(const QString &name);
    TextLabel *title() const { return m_title; }
    QWidget *separator() const { return m_separator; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    TextLabel *m_title = nullptr;
    QWidget *m_separator = nullptr;
};
