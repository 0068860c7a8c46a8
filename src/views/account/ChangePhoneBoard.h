#pragma once

#include "platform/HttpRequest.h"
#include "widgets/BaseBoard.h"

#include <array>

class QLineEdit;
class TextLabel;
class Timer;

// "更换手机号": moves the account to a new number, confirmed by the current password and an SMS code
// sent to the new number; the stored user then carries the new number.
class ChangePhoneBoard : public BaseBoard, public RequestResponder
{
    Q_OBJECT
public:
    static inline const QString kClass = QStringLiteral("ChangePhoneBoard");
    static inline const QString CODE = QStringLiteral("CODE");
    static inline const QString DONE = QStringLiteral("DONE");
    static inline const QString HIDE = QStringLiteral("HIDE");
    static inline const QString kResetPath = QStringLiteral("app/user/reset_phone.action");
    static constexpr int kCountFrom = 60;

    explicit ChangePhoneBoard(QWidget *parent = nullptr);

    // Current password, new number, SMS code.
    QLineEdit *field(int index) const { return m_field.at(index); }
    TextLabel *time() const { return m_time; }
    int count() const { return m_count; }

    void handleRequest(HttpRequest &request) override;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void buildContent();
    void handleSignal(const QString &name);
    void requestCode();
    void changePhone();
    void tick();

    std::array<QLineEdit *, 3> m_field{};
    TextLabel *m_time = nullptr;
    Timer *m_tick;
    int m_count = kCountFrom;
};
