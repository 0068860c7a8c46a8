#include "platform/InputHold.h"
#include "platform/KeyPath.h"
#include "platform/ModalLayer.h"
#include "platform/NavBar.h"
#include "platform/Screen.h"
#include "platform/ScreenStack.h"
#include "support/ActiveWindow.h"

#include <QPushButton>
#include <QTest>

namespace {

// A pushed screen: 返回 pops it, its button presents a screen whose 关闭 (the Escape control)
// dismisses it, both sliding.
class Presenter : public Screen
{
public:
    Presenter()
    {
        setLeftBarButton(QStringLiteral("navi_back"), QStringLiteral("返回"));
        onSignal(NavBar::kClass, NavBar::LEFT_TOUCHED, [this](const UiSignal &) { stack()->pop(true); });
        open = new QPushButton(QStringLiteral("播放"), this);
        open->setGeometry(20, 100, 120, 40);
        connect(open, &QPushButton::clicked, this, [this] {
            auto *shown = new Screen;
            auto *close = new QPushButton(QStringLiteral("关闭"), shown);
            close->setGeometry(200, 10, 100, 40);
            KeyPath::markClosing(close);
            connect(close, &QPushButton::clicked, shown, [shown] { shown->dismissModal(true); });
            presentModal(shown, true);
        });
    }
    QPushButton *open;
};

int layersOver(QWidget *window)
{
    return int(window->findChildren<ModalLayer *>(QString(), Qt::FindDirectChildrenOnly).size());
}

} // namespace

class TestModalLayer : public QObject
{
    Q_OBJECT

private slots:
    // While a presented screen slides in or out, a second press meant for it does not reach the
    // screen beneath: one press, one level, as on a screen stack.
    void aSecondPressDuringTheSlideActsOnNothing_data()
    {
        QTest::addColumn<QString>("presses");
        QTest::addColumn<int>("layers");
        QTest::newRow("double click on what presents") << "double open" << 1;
        QTest::newRow("Escape twice as the layer leaves") << "escape, escape" << 0;
    }

    void aSecondPressDuringTheSlideActsOnNothing()
    {
        QFETCH(QString, presses);
        QFETCH(int, layers);
        ActiveWindow window;
        QVERIFY(window.isActive());
        auto *stack = new ScreenStack("test.modal.slide", new Screen, &window);
        stack->setGeometry(window.rect());
        stack->show();
        auto *presenter = new Presenter;
        stack->push(presenter, false);
        QWindow *handle = window.windowHandle();
        if (presses == u"double open") {
            QTest::mouseDClick(handle, Qt::LeftButton, {}, presenter->open->mapTo(&window, QPoint(60, 20)));
        } else {
            presenter->open->click();
            QTRY_VERIFY(ModalLayer::topOf(&window) && ModalLayer::topOf(&window)->pos().y() == 0);
            QTRY_VERIFY(!InputHold::isHolding(&window));
            QTest::keyClick(handle, Qt::Key_Escape);
            QTest::keyClick(handle, Qt::Key_Escape);
        }
        QTRY_COMPARE_WITH_TIMEOUT(layersOver(&window), layers, 2000);
        // Nothing held comes later: once the hold is over, the window stands as it is.
        QTRY_VERIFY(!InputHold::isHolding(&window));
        QCOMPARE(layersOver(&window), layers);
        QCOMPARE(stack->depth(), 2);
    }
};

QTEST_MAIN(TestModalLayer)
#include "tst_modallayer.moc"
