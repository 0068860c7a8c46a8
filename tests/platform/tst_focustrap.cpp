/*
 * Checks that each kind of modal, an AlertPopup, a ChoiceSheet and a Screen shown with
 * presentModal, keeps Tab, Backtab and typed keys inside itself, cancels on Escape, and gives the
 * focus back when it closes. init builds a fresh PhoneWindow with a host Screen holding two line
 * edits and puts the focus in m_idNumber. The tests then open modals through open(), which records
 * each outcome in m_outcomes. cleanup destroys the window and requires that no alert or sheet is
 * still current afterwards. pauseForInput follows an opening or closing wherever a key would
 * otherwise arrive while a modal is still in transition.
 */
#include "platform/AlertPopup.h"
#include "platform/ChoiceSheet.h"
#include "platform/FocusTrap.h"
#include "platform/KeyPath.h"
#include "platform/ModalLayer.h"
#include "platform/OverlayLayer.h"
#include "platform/Screen.h"

#include "support/PhoneWindow.h"
#include "support/UserPause.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class TestFocusTrap : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A new window for each case means no modal from an earlier case is left over.
        m_window = std::make_unique<PhoneWindow>();
        QVERIFY(m_window->isActive());
        // A screen with the fields a modal covers; one of them is being typed in when the modal opens.
        m_host = new Screen(m_window.get());
        m_host->setGeometry(m_window->rect());
        m_name = new QLineEdit(m_host);
        m_idNumber = new QLineEdit(m_host);
        m_host->show();
        m_idNumber->setFocus();
        // The focus-return checks compare against m_idNumber, so the starting focus must really be
        // there.
        QCOMPARE(QApplication::focusWidget(), m_idNumber);
        m_outcomes.clear();
    }

    void cleanup()
    {
        // Resetting the window deletes the host and every modal parented to it; cleanup then
        // requires that no alert or sheet is still current.
        m_window.reset();
        QCOMPARE(AlertPopup::current(), nullptr);
        QCOMPARE(ChoiceSheet::current(), nullptr);
    }

    void keyboardStaysInsideAndEscapeCancels_data()
    {
        QTest::addColumn<QString>("kind");
        // The number of distinct widgets Tab must reach inside the modal; for the presented screen
        // these are its field, its shown button and its close button, without the hidden one.
        QTest::addColumn<int>("stops");
        QTest::addColumn<QString>("cancelOutcome");
        QTest::newRow("alert") << "alert" << 2 << "answered 0";
        QTest::newRow("alert with a text input") << "alert input" << 3 << "answered 0";
        QTest::newRow("choice sheet") << "sheet" << 3 << "finished -1";
        QTest::newRow("presented screen") << "screen" << 3 << "closed";
    }

    void keyboardStaysInsideAndEscapeCancels()
    {
        QFETCH(QString, kind);
        QFETCH(int, stops);
        QFETCH(QString, cancelOutcome);
        QWidget *modal = open(kind);
        QVERIFY(isWithin(QApplication::focusWidget(), modal));

        // Each direction is checked on its own, with a fresh set of visited widgets.
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            const Qt::KeyboardModifiers modifiers = key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier;
            QSet<QWidget *> visited;
            // 3 * stops presses go round the cycle three times, so focus that leaks out only after
            // wrapping is still caught; the plain alert gets 6 presses each way.
            for (int press = 0; press < 3 * stops; ++press) {
                QTest::keyClick(m_window->windowHandle(), key, modifiers);
                QWidget *focus = QApplication::focusWidget();
                QVERIFY2(isWithin(focus, modal), qPrintable(QStringLiteral("press %1 left the modal").arg(press)));
                visited.insert(focus);
            }
            // Every control of the modal, and nothing hidden, took its turn.
            QCOMPARE(visited.size(), stops);
        }
        // None of the key presses reached the covered fields.
        QVERIFY(m_name->text().isEmpty() && m_idNumber->text().isEmpty());

        QTest::keyClick(m_window->windowHandle(), Qt::Key_Escape);
        // Escape must give exactly one outcome, the kind's cancel value, e.g. "finished -1" for
        // the sheet.
        QCOMPARE(m_outcomes, QStringList{cancelOutcome});
        // The focus goes back to the field that was being typed in when the modal opened.
        QCOMPARE(QApplication::focusWidget(), m_idNumber);
    }

    // A screen beneath may take the focus while the modal shows (a reply arriving): its widget gets no
    // keys until the modal goes, and has the focus back then.
    void coveredWidgetThatTakesTheFocusGetsNoKeys()
    {
        QWidget *modal = open("screen");
        // Acts as a covered widget taking the focus while the modal shows.
        m_name->setFocus();
        QTest::keyClick(m_window->windowHandle(), Qt::Key_A);
        // The typed "a" must not reach the covered field.
        QVERIFY(m_name->text().isEmpty());
        QVERIFY(isWithin(QApplication::focusWidget(), modal));
        // Taking the focus again just before Escape makes m_name the widget the user left, so it
        // is the one expected to get the focus back.
        m_name->setFocus();
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Escape);
        QCOMPARE(m_outcomes, QStringList{"closed"});
        QCOMPARE(QApplication::focusWidget(), m_name);
    }

    void stackedModalsGiveTheKeyboardBackInTurn()
    {
        QWidget *screen = open("screen");
        // Moving off the screen's first stop lets the later check prove that the exact widget is
        // restored, not just the screen's default.
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Tab);
        QWidget *inScreen = QApplication::focusWidget();
        QWidget *alert = open("alert");
        QVERIFY(isWithin(QApplication::focusWidget(), alert));
        // Four presses are more than the plain alert's 2 stops, so wrapping is exercised while the
        // screen is still beneath.
        for (int press = 0; press < 4; ++press) {
            QTest::keyClick(m_window->windowHandle(), Qt::Key_Tab);
            QVERIFY(isWithin(QApplication::focusWidget(), alert));
        }
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Escape);
        QCOMPARE(m_outcomes, QStringList{"answered 0"});
        QCOMPARE(QApplication::focusWidget(), inScreen);
        QVERIFY(isWithin(inScreen, screen));
        // At once, the next Escape is held while the alert fades; one level per Escape.
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Escape);
        // The outcome list is unchanged: this Escape closed nothing.
        QCOMPARE(m_outcomes, QStringList{"answered 0"});
        // Lets the alert finish going before the next Escape.
        pauseForInput(m_window.get());
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Escape);
        QCOMPARE(m_outcomes, (QStringList{"answered 0", "closed"}));
        QCOMPARE(QApplication::focusWidget(), m_idNumber);
    }

    // When the last modal closes the focus is back where the user left it: also when the alert opened
    // over a busy layer that went first (a reply's alert over its spinner), and when the modal came
    // while another window was active (a picture's upload spinner as the file dialog closes).
    void theFocusComesBackAfterTheModals_data()
    {
        QTest::addColumn<QString>("order");
        QTest::newRow("alert over a busy layer that goes first") << "busy, alert, busy goes, alert goes";
        QTest::newRow("busy layer while another window is active") << "other window, busy, window back, busy goes";
        QTest::newRow("screen while another window is active") << "other window, screen, window back, screen goes";
    }

    void theFocusComesBackAfterTheModals()
    {
        QFETCH(QString, order);
        // QPointer guards are used because dismissing or answering may delete these objects.
        QPointer<OverlayLayer> busy;
        QPointer<AlertPopup> alert;
        QWidget other;
        // The row's steps run in the order written, split on ", ".
        for (const QString &step : order.split(QStringLiteral(", "))) {
            if (step == u"busy") {
                busy = new OverlayLayer(m_window.get(), true);
                busy->present();
            } else if (step == u"busy goes") {
                busy->dismiss();
            } else if (step == u"alert") {
                alert = qobject_cast<AlertPopup *>(open("alert"));
            } else if (step == u"alert goes") {
                // Closes the alert by answering, not by Escape.
                alert->answer(1);
            } else if (step == u"screen") {
                open("screen");
            } else if (step == u"screen goes") {
                QTest::keyClick(m_window->windowHandle(), Qt::Key_Escape);
            } else if (step == u"other window") {
                other.resize(200, 200);
                other.show();
                other.activateWindow();
                // What the next steps open, they open while this other window, not m_window, is
                // active.
                QVERIFY(QTest::qWaitForWindowActive(&other));
            } else if (step == u"window back") {
                other.hide();
                m_window->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
            }
        }
        // Runs the deletions that the closing modals posted, so the focus check sees the state
        // after they are gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(QApplication::focusWidget(), m_idNumber);
    }

private:
    static bool isWithin(const QWidget *widget, const QWidget *ancestor)
    {
        // A null widget counts as outside; isAncestorOf walks the parent chain, so nested children
        // of the modal count as inside.
        return widget && (widget == ancestor || ancestor->isAncestorOf(widget));
    }

    // Opens a modal of that kind over the host; its cancel outcome goes to m_outcomes.
    QWidget *open(const QString &kind)
    {
        // Matches both "alert" and "alert input".
        if (kind.startsWith("alert")) {
            auto *alert = new AlertPopup({}, "您确认删除此笔记？", "取消", {"删除"}, m_host);
            if (kind == "alert input")
                alert->addTextInput("50字内");
            connect(alert, &AlertPopup::answered, this, [this](int index) { m_outcomes.append(QStringLiteral("answered %1").arg(index)); });
            alert->open();
            return alert;
        }
        if (kind == "sheet") {
            auto *sheet = new ChoiceSheet("请选择操作", m_host);
            sheet->addChoice("拍照", "AccountBoard", "CAMERA");
            sheet->addChoice("从相册选择", "AccountBoard", "LOCAL");
            connect(sheet, &ChoiceSheet::finished, this, [this](int index) { m_outcomes.append(QStringLiteral("finished %1").arg(index)); });
            sheet->open();
            pauseForInput(m_window.get());
            return sheet;
        }
        // A presented screen: a field, a button, a button that is hidden, and its close button.
        auto *screen = new Screen;
        new QLineEdit(screen);
        new QPushButton("完成", screen);
        auto *hidden = new QPushButton("删除", screen);
        hidden->hide();
        auto *close = new QPushButton("关闭", screen);
        // Escape in the modal clicks this marked button, which is how Escape records "closed"
        // below.
        KeyPath::markClosing(close);
        connect(close, &QPushButton::clicked, screen, [this, screen] {
            m_outcomes.append("closed");
            screen->dismissModal(true);
        });
        m_host->presentModal(screen, true);
        pauseForInput(m_window.get());
        // The returned widget is the top ModalLayer over the window rather than the screen, and it
        // is what the focus checks test against.
        return ModalLayer::topOf(m_window.get());
    }

    std::unique_ptr<PhoneWindow> m_window;
    Screen *m_host = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_idNumber = nullptr;
    // Outcomes in the order they happened, as "answered N", "finished N" or "closed"; init clears
    // them.
    QStringList m_outcomes;
};

QTEST_MAIN(TestFocusTrap)
#include "tst_focustrap.moc"
