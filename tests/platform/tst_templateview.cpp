/*
 * Tests TemplateView against the shipped tab-bar template and a small nested template registered
 * at runtime. The tests cover lookups by id and kind, frames, rendered pixels, button signals
 * reaching an enclosing Screen, relayout, and a missing template name. Each view is built straight
 * from a template name, and Screen callbacks are keyed by that same name. cleanup calls
 * TemplateLibrary::reset after every test, so each test starts from the library's reset state.
 */
#include "platform/ImageStore.h"
#include "platform/RemoteImageView.h"
#include "platform/Screen.h"
#include "platform/SignalButton.h"
#include "platform/TemplateView.h"

#include <QLabel>
#include <QTest>

namespace {

// The template most tests build. It is also the middle part of the signal names the Screen
// reports, as the expected "signal.AppTabbar_iPhone.btn_tab1" shows.
const QString kTabBar = QStringLiteral("AppTabbar_iPhone");

// Flattens the element tree depth-first, each parent before its children, so checks can reach
// every element at any depth. The recursion ends at elements with no children.
void collect(const QList<TemplateElement> &elements, QList<TemplateElement> *out)
{
    for (const TemplateElement &element : elements) {
        out->append(element);
        collect(element.children, out);
    }
}

QColor pixelOf(QWidget &view, const QPoint &at)
{
    // The image starts transparent, so areas nothing paints read as alpha zero rather than
    // leftover memory.
    QImage image(view.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The window background is drawn too, so a background colour set on the view shows in the
    // sampled pixel.
    view.render(&image, {}, {}, QWidget::DrawChildren | QWidget::DrawWindowBackground);
    return image.pixelColor(at);
}

} // namespace

class TestTemplateView : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { TemplateLibrary::reset(); }

    void tabBarTemplateOffersEveryElement()
    {
        TemplateView bar(kTabBar);
        QVERIFY(bar.isLoaded());
        // Five buttons 64 wide fill the 320-wide bar exactly: tab n starts at x = 64n, so tab 4
        // spans 256 to 319.
        QCOMPARE(bar.templateSize(), QSize(320, 50));
        const QStringList titles = {"课堂", "通知", "公众号", "消息", "我的"};
        for (int n = 0; n < 5; ++n) {
            const QString i = QString::number(n);
            QVERIFY(bar.imageElement("img_tab" + i));
            // Selected glyphs start hidden; selectedTabShowsOnlyTheSelectedGlyph shows one by
            // hand.
            QVERIFY(bar.imageElement("img_tab" + i)->isHidden());
            QVERIFY(bar.imageElement("badge-bg" + i));
            QVERIFY(bar.labelElement("badge" + i));
            SignalButton *button = bar.buttonElement("btn_tab" + i);
            QVERIFY(button);
            QCOMPARE(button->geometry(), QRect(64 * n, 0, 64, 50));
            QCOMPARE(button->accessibleName(), titles[n]);
        }
        // Only indices 0 to 4 exist, so one past the end must give null rather than another
        // element.
        QVERIFY(!bar.element("btn_tab5"));
        QVERIFY(!bar.imageElement("btn_tab0"));   // typed lookups check the kind

        // The bar moves up whatever starts at 40 or lower; its own elements must all stay put.
        QList<TemplateElement> all;
        // Reads the raw template data rather than the widgets, so the frames checked are the
        // template's own and not a laid-out geometry.
        collect(TemplateLibrary::find(kTabBar)->elements, &all);
        for (const TemplateElement &element : std::as_const(all)) {
            QVERIFY2(element.frame.top() < 40, qPrintable(element.id));
            for (auto it = element.attributes.cbegin(); it != element.attributes.cend(); ++it) {
                // Any attribute whose key begins with "image" names an asset. Empty values are
                // allowed and skipped; non-empty ones must exist in ImageStore.
                if (it.key().startsWith("image") && !it.value().isEmpty())
                    QVERIFY2(ImageStore::exists(it.value()), qPrintable(it.value()));
            }
        }
    }

    void selectedTabShowsOnlyTheSelectedGlyph()
    {
        TemplateView bar(kTabBar);
        const QPoint spine(32, 20);   // on the stroke of the classroom glyph
        const QColor grey = pixelOf(bar, spine);
        // Unselected, the stroke is grey: red and green are within 10 of each other.
        QVERIFY(qAbs(grey.red() - grey.green()) < 10);

        // The button's selected state and the shown selected image are set together, and only
        // their combined result is checked.
        bar.buttonElement("btn_tab0")->setSelected(true);
        bar.imageElement("img_tab0")->show();
        const QColor selected = pixelOf(bar, spine);
        QVERIFY2(selected.green() > selected.red() + 60, qPrintable(selected.name()));
    }

    void buttonSendsTheViewsSignalToTheScreen_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("click") << "click";
        QTest::newRow("keyboard") << "keyboard";
        QTest::newRow("click on a shown badge") << "badge";
    }

    void buttonSendsTheViewsSignalToTheScreen()
    {
        QFETCH(QString, how);
        Screen screen;
        screen.resize(320, 568);
        // The bar sits under an intermediate widget rather than directly under the Screen, so its
        // signals must reach a Screen that is not its parent.
        auto *holder = new QWidget(&screen);
        auto *bar = new TemplateView(kTabBar, holder);
        QStringList heard;
        // Records the full name of every signal the Screen hears for this template; the final
        // check expects exactly one.
        screen.onSignals(kTabBar, [&](const UiSignal &signal) { heard.append(signal.fullName()); });

        SignalButton *button = bar->buttonElement("btn_tab1");
        if (how == "click") {
            // (32, 25) is the centre of the 64 by 50 button.
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(32, 25));
        } else if (how == "keyboard") {
            // Keyboard focus needs a shown window, so only the keyboard and badge routes show the
            // Screen.
            screen.show();
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Space);
        } else {
            screen.show();
            QVERIFY(QTest::qWaitForWindowExposed(&screen));
            QWidget *badge = bar->imageElement("badge-bg1");
            badge->show();
            const QPoint centre = badge->geometry().center();
            // childAt skips widgets that are transparent to mouse events, so finding the button
            // here shows the visible badge will not swallow the click.
            QCOMPARE(bar->childAt(centre), button);
            // Through the window, so the click lands on whatever lies under the point.
            QTest::mouseClick(screen.windowHandle(), Qt::LeftButton, {}, bar->mapTo(&screen, centre));
        }
        // Every route must yield exactly one signal, named signal.<template>.<button id>.
        QCOMPARE(heard, QStringList{"signal.AppTabbar_iPhone.btn_tab1"});
    }

    void relayoutRestoresShownElements()
    {
        TemplateView bar(kTabBar);
        QWidget *title = bar.element("title2");
        QWidget *badge = bar.element("badge-bg2");
        // Both elements are moved off their template frames; only the one the template shows is
        // put back.
        title->move(5, 45);
        badge->move(5, 45);   // hidden in the template
        bar.relayout();
        QCOMPARE(title->geometry(), bar.templateFrame("title2"));
        // An element hidden in the template keeps wherever it was moved to.
        QCOMPARE(badge->pos(), QPoint(5, 45));
    }

    void nestedViewsFrameTheirChildren()
    {
        // Child frames are relative to their enclosing view, which the checks below depend on.
        QVERIFY(TemplateLibrary::registerTemplate("NestedView", R"(<template w="100" h="80" background="#FFFFFF">
              <view id="box" x="10" y="20" w="50" h="40" background="#FF0000">
                <label id="caption" x="5" y="6" w="40" h="12" text="标题" font-size="11" color="#00FF00"/>
                <button id="go" x="0" y="20" w="50" h="20" title="开始" title-color="#0000FF"/>
              </view>
            </template>)"));
        Screen screen;
        auto *view = new TemplateView("NestedView", &screen);
        QCOMPARE(view->size(), QSize(100, 80));
        QCOMPARE(view->element("caption")->parentWidget(), view->element("box"));
        // The caption's origin is box (10, 20) plus its own (5, 6), giving (15, 26) in view
        // coordinates.
        QCOMPARE(view->element("caption")->mapTo(view, QPoint()), QPoint(15, 26));
        QCOMPARE(view->labelElement("caption")->text(), QStringLiteral("标题"));
        QCOMPARE(view->labelElement("caption")->font().pixelSize(), 11);
        // (12, 22) lies inside box (x 10 to 59, y 20 to 59) but outside caption (x 15 to 54, y 26
        // to 37) and go (y 40 to 59), so box's red background shows there.
        QCOMPARE(pixelOf(*view, {12, 22}), QColor(Qt::red));

        QStringList heard;
        // onSignal filters by both template name and element id.
        screen.onSignal("NestedView", "go", [&](const UiSignal &signal) { heard.append(signal.fullName()); });
        // click() acts on the button directly, so no window needs to be shown.
        view->buttonElement("go")->click();
        QCOMPARE(heard, QStringList{"signal.NestedView.go"});
    }

    void missingTemplateGivesAnEmptyView()
    {
        // ignoreMessage both expects and silences the first warning, and the test fails if that
        // warning never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no view template named.*NoSuchView"));
        TemplateView view("NoSuchView");
        QVERIFY(!view.isLoaded());
        // A view without a template has no child widgets, so every element lookup returns null.
        QVERIFY(view.children().isEmpty());
        QVERIFY(!view.element("anything"));
        QVERIFY(!view.buttonElement("anything"));
        // Asked again, the library stays quiet: one line per missing name is enough.
        QTest::failOnWarning(QRegularExpression("NoSuchView"));
        TemplateView again("NoSuchView");
        QVERIFY(!again.isLoaded());
    }
};

QTEST_MAIN(TestTemplateView)
#include "tst_templateview.moc"
