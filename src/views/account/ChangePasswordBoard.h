#pragma once

#include "platform/HttpRequest.h"
#include "widgets/BaseBoard.h"

#include <array>

class QLineEdit;

// "修改密码": the old password, the new one and its confirmation. Nothing stored changes.
class ChangePasswordBoard : public BaseBoard, public RequestResponder
{
    Q_OBJECT
public:
    static inline const QString kClass = QStringLiteral("ChangePasswordBoard");
    static inline const QString SET = QStringLiteral("SET");
    static inline const QString kPath = QStringLiteral("app/user/upd_user_pwd.action");

    explicit ChangePasswordBoard(QWidget *parent = nullptr);

    // Old password, new password, confirmation.
    QLineEdit *field(int index) const { return m_field.at(index); }

    void handleRequest(HttpRequest &request) override;

private:
    void handleEvent(const UiSignal &signal);
    void buildContent();
    void save();

    std::array<QLineEdit *, 3> m_field{};
};
