#pragma once

#include "widgets/BaseBoard.h"

class QLineEdit;

// The first of the four password-recovery screens: it shows the number the login screen handed over,
// which cannot be edited here, and goes on to the SMS code once it has 11 characters.
class FindPasswordBoard : public BaseBoard
{
    Q_OBJECT
    Q_PROPERTY(QString strPhone READ strPhone WRITE setStrPhone)
public:
    static inline const QString kClass = QStringLiteral("FindPasswordBoard");
    static inline const QString COMMIT = QStringLiteral("COMMIT");

    explicit FindPasswordBoard(QWidget *parent = nullptr);

    void setStrPhone(const QString &phone) { m_strPhone = phone; }
    QString strPhone() const { return m_strPhone; }
    QLineEdit *phoneField() const { return m_phone; }

private:
    void buildContent();
    void commit();

    QString m_strPhone;
    QLineEdit *m_phone = nullptr;
};
