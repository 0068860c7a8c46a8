/*
 * Declares the privacy settings board, which answers its own save request as a RequestResponder.
 */
#pragma once

#include "platform/HttpRequest.h"
#include "widgets/BaseBoard.h"

class SignalSwitch;

// "隐私": the user's three privacy flags as switches, saved to the school service in one request.
class PrivacySettingBoard : public BaseBoard, public RequestResponder
{
    Q_OBJECT
public:
    // Passed to SchoolRequest::post, which joins it to the school service address.
    static inline const QString kPath = QStringLiteral("app/user/upd_user_auth.action");

    explicit PrivacySettingBoard(QWidget *parent = nullptr);

    // The switch accessors return null until CREATE_VIEWS has built the rows.
    SignalSwitch *switchFriend() const { return m_switchFriend; }
    SignalSwitch *switchSearch() const { return m_switchSearch; }
    SignalSwitch *switchNote() const { return m_switchNote; }
    ListView *scrollView() const { return m_myScrollView; }

    void handleRequest(HttpRequest &request) override;

private:
    void handleEvent(const UiSignal &signal);
    void buildContent();
    void save();

    SignalSwitch *m_switchFriend = nullptr;
    SignalSwitch *m_switchSearch = nullptr;
    SignalSwitch *m_switchNote = nullptr;
};
