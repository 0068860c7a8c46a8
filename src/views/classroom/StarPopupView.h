#pragma once

#include "platform/ScreenPopup.h"
#include "platform/UiSignal.h"

#include <optional>

class BaseButton;

// The rating popup over the lecture screen: five stars to light, a close button and a submit button.
// It takes every touch inside its frame, so the screen under it waits, and holds the keyboard while
// it shows (Escape closes it). The submit button sends the lecture screen's EVALUATE with the popup
// as its object; the screen reads `score` and removes the popup.
class StarPopupView : public ScreenPopup, public UiSignalReceiver
{
    Q_OBJECT
public:
    static inline const QString kClass = QStringLiteral("StarPopupView");
    static inline const QString CLOSE = QStringLiteral("CLOSE");
    static inline const QString STAR = QStringLiteral("STAR");
    // What the submit button sends, declared by the lecture screen.
    static inline const QString kSubmitClass = QStringLiteral("ClassDetailBoard");
    static inline const QString EVALUATE = QStringLiteral("EVALUATE");

    static constexpr int kPanelWidth = 243;
    static constexpr int kPanelHeight = 173;

    explicit StarPopupView(QWidget *parent = nullptr);
    ~StarPopupView() override;

    void loadContent();

    // 1 to 5 once a star has been tapped.
    std::optional<int> score() const { return m_score; }
    void setScore(std::optional<int> score);

    QList<BaseButton *> starButtons() const { return m_btnStar; }
    BaseButton *closeButton() const { return m_close; }
    BaseButton *submitButton() const { return m_submit; }

    bool receiveUiSignal(const UiSignal &signal) override;

protected:
    QWidget *initialFocus() const override;

private:
    QList<BaseButton *> m_btnStar;
    BaseButton *m_close = nullptr;
    BaseButton *m_submit = nullptr;
    std::optional<int> m_score;
};
