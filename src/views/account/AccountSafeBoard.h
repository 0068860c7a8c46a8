#pragma once

#include "widgets/BaseBoard.h"

class BaseButton;
class TextLabel;

// "账号与安全": the stored phone number, the way to change it and, unless the school manages
// passwords itself, the way to change the password.
class AccountSafeBoard : public BaseBoard
{
    Q_OBJECT
public:
    static inline const QString kClass = QStringLiteral("AccountSafeBoard");
    static inline const QString CHANGE = QStringLiteral("CHANGE");
    static inline const QString RESET = QStringLiteral("RESET");

    explicit AccountSafeBoard(QWidget *parent = nullptr);

    TextLabel *phone() const { return m_phone; }
    ListView *scrollView() const { return m_myScrollView; }
    BaseButton *btnChange() const { return m_btnChange; }
    BaseButton *btnReset() const { return m_btnReset; }   // nullptr when the school has no such row

private:
    void handleEvent(const UiSignal &signal);
    void buildRows();
    void open(const QString &signal);

    TextLabel *m_phone = nullptr;
    BaseButton *m_btnChange = nullptr;
    BaseButton *m_btnReset = nullptr;
};
