/*
 * Checks that moving focus into an editable text widget posts SoftKeyboard's will-show notice, and
 * moving to a read-only editor or a button posts will-hide. Each notice reaches observers through
 * NotificationCenter and through SoftKeyboard::observe, with a zero-height frame at the window's
 * bottom edge.
 */
#include "platform/NotificationCenter.h"
#include "platform/SoftKeyboard.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

// The notices of a keyboard that is not there: focus into an input shows it, focus out hides it.
class TestSoftKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void focusPostsTheNotices()
    {
        QWidget window;
        window.resize(320, 568);
        auto *line = new QLineEdit(&window);
        auto *text = new QPlainTextEdit(&window);
        auto *readOnly = new QTextEdit(&window);
        readOnly->setReadOnly(true);
        auto *button = new QPushButton(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Focus starts on the button, so the first move goes into an input.
        button->setFocus();

        QObject observer;
        QList<QRect> heard;
        SoftKeyboard::observe(&observer, [&heard](const QRect &frame) { heard.append(frame); });
        QStringList names;
        NotificationCenter::instance().addObserver(&observer, SoftKeyboard::kWillShow,
                                                   [&names](const Notification &) { names.append("show"); });
        NotificationCenter::instance().addObserver(&observer, SoftKeyboard::kWillHide,
                                                   [&names](const Notification &) { names.append("hide"); });

        line->setFocus();
        text->setFocus();
        readOnly->setFocus();
        button->setFocus();
        // Four focus moves give three notices: the read-only editor and the button together add
        // only one hide.
        QCOMPARE(names, (QStringList{"show", "show", "hide"}));
        QCOMPARE(heard.size(), 3);
        for (const QRect &frame : heard)
            QCOMPARE(frame, QRect(0, 568, 320, 0));
    }
};

QTEST_MAIN(TestSoftKeyboard)
#include "tst_softkeyboard.moc"
