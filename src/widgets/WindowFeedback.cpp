/*
 * Passes each feedback request straight to the shared popup or tips service. The network alert
 * uses the fixed alert text and kNetworkAlertButton.
 */
#include "widgets/WindowFeedback.h"

#include "platform/AlertPopup.h"
#include "platform/TipsCenter.h"

void WindowFeedback::showNetworkAlert()
{
    AlertPopup::showMessage(kNetworkAlertText, kNetworkAlertButton);
}

void WindowFeedback::showFailureTip(const QString &text)
{
    TipsCenter::instance().presentFailureTips(text);
}

void WindowFeedback::showMessageTip(const QString &text)
{
    TipsCenter::instance().presentMessageTips(text);
}

void WindowFeedback::dismissTips()
{
    TipsCenter::instance().dismissTips();
}
