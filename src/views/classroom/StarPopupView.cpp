/*
 * Builds the star-rating popup and keeps its five stars in step with the chosen score. loadContent
 * lays out a panel centred vertically with a title, a close button, five star buttons and a submit
 * button. Each star sends STAR with itself as the object; receiveUiSignal finds it by its place in
 * m_btnStar and calls setScore, which relights the stars. CLOSE hides the popup and schedules its
 * deletion. Signals declared by any other class, including the submit's EVALUATE, are left
 * unclaimed.
 */
#include "views/classroom/StarPopupView.h"

#include "core/FaceText.h"
#include "platform/KeyPath.h"
#include "platform/TextLabel.h"
#include "widgets/BaseButton.h"
#include "widgets/BaseLabel.h"


namespace {
const QColor kTextColor(0x55, 0x55, 0x55);
constexpr int kStarSize = 42;
} // namespace

StarPopupView::StarPopupView(QWidget *parent) : ScreenPopup(parent) {}

StarPopupView::~StarPopupView() = default;

void StarPopupView::loadContent()
{
    auto *panel = new QWidget(this);
    // Only y is centred: with a popup 480 high, (480 - 173) / 2 = 153.
    panel->setGeometry(38, (height() - kPanelHeight) / 2, kPanelWidth, kPanelHeight);
    auto *background = new BaseButton(panel);
    background->setBackgroundImage(QStringLiteral("star_popup"));
    background->setGeometry(panel->rect());
    // The panel is a picture that takes touches, not a control: the keyboard passes it by.
    background->setFocusPolicy(Qt::NoFocus);
    background->setAccessibleName(QStringLiteral("给老师评分"));

    BaseLabel::initLabel(QStringLiteral("给老师评分"), FaceText::systemFont(16), kTextColor,
                         Qt::AlignLeft | Qt::AlignVCenter, panel)
        ->setGeometry(25, 2, 200, 35);

    m_close = BaseButton::initBaseBtn(QStringLiteral("close"), QString(), panel);
    m_close->setAccessibleName(QStringLiteral("关闭"));
    m_close->setSignal(kClass, CLOSE);
    m_close->setGeometry(kPanelWidth - 35, 0, 35, 35);
    KeyPath::markClosing(m_close);

    for (int i = 0; i < 5; ++i) {
        BaseButton *star = BaseButton::initBaseBtn(QStringLiteral("star1"), QString(), panel);
        star->setAccessibleName(QStringLiteral("%1星").arg(i + 1));
        // The tag is set, but receiveUiSignal finds a star by its index in m_btnStar, not by this
        // tag.
        star->setTag(i);
        star->setSignal(kClass, STAR, QVariant::fromValue<QObject *>(star));
        // The stars sit 42 apart from x = 16, so the fifth one spans 184 to 226 inside the
        // 243-wide panel.
        star->setGeometry(16 + kStarSize * i, 52, kStarSize, kStarSize);
        m_btnStar.append(star);
    }

    BaseLabel::initLabel(QStringLiteral("请点亮星星，给老师的这节课评个分吧"), FaceText::systemFont(12), kTextColor,
                         Qt::AlignLeft | Qt::AlignVCenter, panel)
        ->setGeometry(16, 99, 220, 20);

    QFont bold = FaceText::systemFont(18);
    m_submit = BaseButton::initBaseBtn(QStringLiteral("star_btn"), QString(), QStringLiteral("确  定"), Qt::white, bold, panel);
    // The popup itself is the object, so the receiver can read score() from it.
    m_submit->setSignal(kSubmitClass, EVALUATE, QVariant::fromValue<QObject *>(this));
    m_submit->setGeometry(19, 124, 205, 35);
}

void StarPopupView::setScore(std::optional<int> score)
{
    m_score = score;
    // With no score, no star is lit. With a score of 3, stars 0, 1 and 2 get "star2" and the other
    // two get "star1".
    const int lit = score.value_or(0);
    for (int i = 0; i < m_btnStar.size(); ++i) {
        m_btnStar[i]->setImage(i < lit ? QStringLiteral("star2") : QStringLiteral("star1"));
        m_btnStar[i]->setAccessibleDescription(i < lit ? QStringLiteral("已点亮") : QString());
    }
}

bool StarPopupView::receiveUiSignal(const UiSignal &signal)
{
    // Returning false leaves the submit's EVALUATE, and any other class's signal, for another
    // receiver.
    if (signal.declaringClass() != kClass)
        return false;
    if (signal.name() == CLOSE) {
        hide();
        // deleteLater keeps the popup and its close button alive until the signal being handled
        // here has returned.
        deleteLater();
    } else if (signal.name() == STAR) {
        // A null object, or a button that is not one of the stars, gives -1 and changes nothing.
        // The third star gives index 2 and a score of 3.
        const int tag = m_btnStar.indexOf(qobject_cast<BaseButton *>(signal.object().value<QObject *>()));
        if (tag >= 0)
            setScore(tag + 1);
    }
    // Every signal of this class is claimed, even one with a name it does not handle.
    return true;
}

QWidget *StarPopupView::initialFocus() const
{
    // Before loadContent the list is empty, so value(0) gives nullptr.
    return m_btnStar.value(0);
}
