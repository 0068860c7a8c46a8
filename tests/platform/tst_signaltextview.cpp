/*
 * Checks SignalTextView. A maximum length limits pasted and typed text, counted in UTF-16 code
 * units, and a surrogate pair is never split; deleting still works at the limit. A tap sends
 * WILL_ACTIVE and then the tap signal, each edit sends TEXT_CHANGED, and with a Send return key
 * Enter sends RETURN instead of adding a line.
 */
#include "platform/SignalTextView.h"

#include "support/SignalRecorder.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

class TestSignalTextView : public QObject
{
    Q_OBJECT

private slots:
    void maximumLengthCutsPastedText_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("selectFrom");    // -1: no selection, cursor at the end
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("after");

        QTest::newRow("fits") << "ab" << -1 << "123" << "ab123";
        QTest::newRow("cut at the limit") << "ab" << -1 << "1234567" << "ab123";
        QTest::newRow("already full") << "abcde" << -1 << "1" << "abcde";
        // Selects "cde" from 2 to the end; replacing it frees 3 of the 5 places, so only "123"
        // fits.
        QTest::newRow("replacing a selection frees its room") << "abcde" << 2 << "1234567" << "ab123";
        // After "abc" two places remain: 'x' fits, but the emoji needs two code units and only one
        // is left, so the paste stops there and 'y' is dropped too.
        QTest::newRow("never half a surrogate pair") << "abc" << -1 << QString::fromUtf8("x😀y") << "abcx";
        // "ab\ncd" is five code units, so the newline uses one place.
        QTest::newRow("a line break counts one") << "" << -1 << "ab\ncdef" << "ab\ncd";
    }

    void maximumLengthCutsPastedText()
    {
        QFETCH(QString, before);
        QFETCH(int, selectFrom);
        QFETCH(QString, pasted);
        QFETCH(QString, after);

        SignalTextView view;
        view.setMaxLength(5);
        view.setText(before);
        QTextCursor cursor = view.textCursor();
        // Anchor and cursor both go to the end; setting the position with KeepAnchor then selects
        // from selectFrom to the end.
        cursor.movePosition(QTextCursor::End);
        if (selectFrom >= 0)
            cursor.setPosition(selectFrom, QTextCursor::KeepAnchor);
        view.setTextCursor(cursor);
        // paste() reads the system clipboard, so the text is put there first.
        QGuiApplication::clipboard()->setText(pasted);
        view.paste();
        QCOMPARE(view.text(), after);
    }

    void maximumLengthCutsTypedText()
    {
        SignalTextView view;
        view.setMaxLength(4);
        // Six keys are typed against a limit of 4, so 'e' and 'f' are dropped.
        QTest::keyClicks(&view, "abcdef");
        QCOMPARE(view.text(), QStringLiteral("abcd"));
        // Deleting and moving still work at the limit.
        QTest::keyClick(&view, Qt::Key_Backspace);
        QTest::keyClicks(&view, "xy");
        // Backspace removes 'd', which leaves room for 'x' only, so 'y' is dropped.
        QCOMPARE(view.text(), QStringLiteral("abcx"));
    }

    void sendsItsSignalsUpToTheScreen()
    {
        SignalRecorder screen;
        auto *view = new SignalTextView(&screen);
        view->setGeometry(0, 0, 200, 60);
        view->setTapSignal("FeedbackBoard", "HIDE");
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));

        // Clicks the viewport because that is the widget that receives a text view's mouse events.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QTest::keyClicks(view, "a");
        QTest::keyClick(view, Qt::Key_Return);
        // The order is: tap notice, tap signal, one TEXT_CHANGED for "a" and one for the newline
        // that Return added.
        QCOMPARE(screen.names, (QStringList{"signal.SignalTextView.WILL_ACTIVE", "signal.FeedbackBoard.HIDE",
                                            "signal.SignalTextView.TEXT_CHANGED", "signal.SignalTextView.TEXT_CHANGED"}));
        QCOMPARE(view->text(), QStringLiteral("a\n"));

        // With a Send key, Enter sends RETURN and leaves the text alone.
        screen.clear();
        view->setReturnKey(SignalTextView::ReturnKey::Send);
        QTest::keyClick(view, Qt::Key_Return);
        // Only RETURN is sent; there is no TEXT_CHANGED because the text stays the same.
        QCOMPARE(screen.names, QStringList{"signal.SignalTextView.RETURN"});
        QCOMPARE(view->text(), QStringLiteral("a\n"));
    }
};

QTEST_MAIN(TestSignalTextView)
#include "tst_signaltextview.moc"
