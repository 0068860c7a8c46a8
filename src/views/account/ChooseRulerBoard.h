#pragma once

#include "widgets/BaseBoard.h"

// The role chooser, the first screen before login. It records the role and opens the identity
// check; a first start passes through it as a student at once, so the identity check is what the
// user sees.
class ChooseRulerBoard : public BaseBoard
{
    Q_OBJECT
public:
    static inline const QString kClass = QStringLiteral("ChooseRulerBoard");
    static inline const QString TEACHER = QStringLiteral("TEACHER");
    static inline const QString STUDENT = QStringLiteral("STUDENT");

    explicit ChooseRulerBoard(QWidget *parent = nullptr);

private:
    void buildViews();
    void choose(bool teacher);
};
