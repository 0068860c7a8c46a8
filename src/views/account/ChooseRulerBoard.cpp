/*
 * Shows the role chooser: a background that stretches below a fixed top, a black band and two role
 * buttons. On CREATE_VIEWS it builds the views, then queues a STUDENT signal, so choose(false)
 * runs once the current push has finished. WILL_APPEAR hides the navigation bar. TEACHER and
 * STUDENT both lead to choose, which saves the teacher flag in UserDefaults and pushes
 * VerifyBoard.
 */
#include "views/account/ChooseRulerBoard.h"

#include "core/Session.h"
#include "platform/ImageStore.h"
#include "platform/ScreenStack.h"
#include "platform/StretchablePixmap.h"
#include "platform/UserDefaults.h"
#include "views/account/VerifyBoard.h"
#include "widgets/BaseButton.h"

#include <QPainter>

namespace {

// The background keeps its top 286 rows as drawn and stretches below them.
class ChooseBackground : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QPixmap picture = ImageStore::pixmap(QStringLiteral("choose_bg"));
        StretchablePixmap::draw(painter, rect(), picture, 0, 286);
    }
};

} // namespace

ChooseRulerBoard::ChooseRulerBoard(QWidget *parent) : BaseBoard(parent)
{
    onEvent(CREATE_VIEWS, [this](const UiSignal &) {
        buildViews();
        // Sent once the stack has finished placing this screen: pushing the identity check from
        // inside that push would leave this screen drawn over it.
        QMetaObject::invokeMethod(
            this, [this] { UiSignal::send(this, kClass, STUDENT); }, Qt::QueuedConnection);
    });
    onEvent(WILL_APPEAR, [this](const UiSignal &) {
        // The nav bar is hidden only when the board is on a stack; without one nothing happens.
        if (ScreenStack *own = stack())
            own->setNavBarHidden(true, true);
    });
    onSignals(kClass, [this](const UiSignal &signal) {
        if (signal.name() == TEACHER)
            choose(true);
        else if (signal.name() == STUDENT)
            choose(false);
    });
}

void ChooseRulerBoard::buildViews()
{
    auto *background = new ChooseBackground(this);
    background->setGeometry(QRect(QPoint(0, 0), screenSize()));
    // Lowered below its siblings so the band and the buttons are drawn over it.
    background->lower();

    auto *strip = new QWidget(this);
    // A 20 px black band across the full screen width at the top.
    strip->setGeometry(0, 0, screenSize().width(), 20);
    strip->setStyleSheet(QStringLiteral("background-color: black;"));

    struct Role
    {
        QString image;
        QString name;
        QString signal;
        int x;
    };
    const Role roles[] = {
        {QStringLiteral("ruler_teacher"), QStringLiteral("我是老师"), TEACHER, 35},
        {QStringLiteral("ruler_student"), QStringLiteral("我是学生"), STUDENT, 175},
    };
    for (const Role &role : roles) {
        // The button has no title because the picture shows the role, so the accessible name
        // carries the role in text.
        BaseButton *button = BaseButton::initBaseBtn(role.image, QString(), this);
        button->setAccessibleName(role.name);
        // Both buttons are 111 px square at y 190; x 35 and x 175 set them side by side.
        button->setGeometry(role.x, 190, 111, 111);
        button->setSignal(kClass, role.signal);
    }
}

void ChooseRulerBoard::choose(bool teacher)
{
    // The role is saved before the push, so it is already stored when VerifyBoard is created; with
    // no stack the flag is still saved, but no screen opens.
    UserDefaults::instance().setFlag(SessionKeys::teacher, teacher);
    if (ScreenStack *own = stack())
        own->push(new VerifyBoard, false);
}
