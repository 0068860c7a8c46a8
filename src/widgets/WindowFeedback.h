#pragma once

#include "core/ReplyHandling.h"

// The window's way of showing reply failures: the network alert as an AlertPopup, the tips as
// TipsCenter tips.
class WindowFeedback : public FeedbackPresenter
{
public:
    static inline const QString kNetworkAlertButton = QStringLiteral("确定");

    void showNetworkAlert() override;
    void showFailureTip(const QString &text) override;
    void showMessageTip(const QString &text) override;
    void dismissTips() override;
};
