#pragma once

#include "widgets/BaseBoard.h"

class BaseButton;

// "设置": the way to account security, privacy and feedback. There is no logout.
class SettingBoard : public BaseBoard
{
    Q_OBJECT
public:
    static inline const QString kClass = QStringLiteral("SettingBoard");
    static inline const QString SAFE = QStringLiteral("SAFE");
    static inline const QString PRIVACY = QStringLiteral("PRIVACY");
    static inline const QString FEEDBACK = QStringLiteral("FEEDBACK");

    explicit SettingBoard(QWidget *parent = nullptr);

    // Schools that sign their students in through their own system ("1") manage passwords there.
    static bool schoolManagesPasswords();

    ListView *scrollView() const { return m_myScrollView; }
    BaseButton *btnAccount() const { return m_btnAccount; }
    BaseButton *btnPrivacy() const { return m_btnPrivacy; }
    BaseButton *btnFeedback() const { return m_btnFeedback; }

private:
    void buildRows();
    void applySchoolRule();
    void open(const QString &signal);

    BaseButton *m_btnAccount = nullptr;
    BaseButton *m_btnPrivacy = nullptr;
    BaseButton *m_btnFeedback = nullptr;
};
