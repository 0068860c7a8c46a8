#include "core/FaceTable.h"
#include "core/FaceText.h"
#include "support/TestHome.h"
#include "widgets/MojiFaceView.h"

#include <QAccessible>
#include <QTest>

// A comment's text drawn in place: where each face and character goes, in which colour, and that the
// paint follows it.
class TestMojiFaceView : public QObject
{
    Q_OBJECT

private:
    using Placement = MojiFaceView::Placement;

    // [微笑] has a picture, [无图] names a picture that does not exist.
    static FaceTable table()
    {
        return FaceTable::parse(QStringLiteral("face_1.png,[微笑]\r\nmissing_face.png,[无图]"));
    }

    static QList<Placement> layout(const QStringList &segments, double width, const QString &name = QString())
    {
        MojiFaceView view;
        view.resize(int(width), 48);
        view.showMessage(segments, width);
        view.setDictFace(table());
        view.setCommentName(name);
        return view.placements();
    }

    static qreal textWidth(QChar c)
    {
        return QFontMetricsF(FaceText::systemFont(MojiFaceView::kFontSize)).horizontalAdvance(c);
    }

private slots:
    void emptyListDrawsNothing()
    {
        QVERIFY(layout({}, 240).isEmpty());
    }

    void facesAndTextInLine()
    {
        const QList<Placement> items = layout({"王:", "好", "[微笑]", "[无图]"}, 240, "王:");
        QCOMPARE(items.size(), 3 + 1 + 4);
        // The name segment in the name colour, the rest in grey.
        QCOMPARE(items.at(0).text, QStringLiteral("王"));
        QCOMPARE(items.at(0).color, MojiFaceView::kNameColor);
        QCOMPARE(items.at(1).color, MojiFaceView::kNameColor);
        QCOMPARE(items.at(2).color, MojiFaceView::kTextColor);
        const qreal faceX = textWidth(u'王') + textWidth(u':') + textWidth(u'好');
        QCOMPARE(items.at(3).image, QStringLiteral("face_1.png"));
        QCOMPARE(items.at(3).rect, QRectF(faceX, 0, 18, 18));
        // A token whose picture is missing is drawn as its characters.
        QCOMPARE(items.at(4).text, QStringLiteral("["));
        QCOMPARE(items.at(4).rect.left(), faceX + 18);
        QCOMPARE(items.at(4).color, MojiFaceView::kTextColor);
    }

    void onlyTheWholeNameIsInTheNameColour()
    {
        const QList<Placement> items = layout({"王:好", "[无图]"}, 240, "王:");
        for (const Placement &item : items)
            QCOMPARE(item.color, MojiFaceView::kTextColor);
        QCOMPARE(layout({"[无图]"}, 240, "[无图]").first().color, MojiFaceView::kNameColor);
    }

    void aLineBreaksOnceItHasPassedTheLimit()
    {
        // Width 198, limit 180: the 11th face still fits, the 12th starts the next line.
        const QList<Placement> items = layout(QStringList(13, QStringLiteral("[微笑]")), 198);
        QCOMPARE(items.at(10).rect.topLeft(), QPointF(180, 0));
        QCOMPARE(items.at(11).rect.topLeft(), QPointF(0, 24));
        QCOMPARE(items.at(12).rect.topLeft(), QPointF(18, 24));
    }

    void anEmojiIsDrawnWhole()
    {
        const QList<Placement> items = layout({"a😀👍🏽"}, 240);
        QCOMPARE(items.size(), 3);
        QCOMPARE(items.at(1).text, QStringLiteral("😀"));
        QCOMPARE(items.at(2).text, QStringLiteral("👍🏽"));
    }

    void paintShowsTheFaceAndTheNameColour()
    {
        FaceTable::loadShared();
        MojiFaceView view;
        view.resize(240, 24);
        view.setCommentName("王王王:");
        view.showMessage({"王王王:", "[微笑]"}, 240);
        const QImage image = view.grab().toImage();
        const qreal faceX = view.placements().last().rect.left();
        bool nameColour = false;
        for (int x = 0; x < int(faceX) && !nameColour; ++x) {
            for (int y = 0; y < 24 && !nameColour; ++y)
                nameColour = image.pixelColor(x, y) == MojiFaceView::kNameColor;
        }
        QVERIFY(nameColour);
        // The middle of the face picture is drawn and is not text grey.
        const QColor middle = image.pixelColor(int(faceX) + 9, 9);
        QCOMPARE(middle.alpha(), 255);
        QVERIFY(middle != MojiFaceView::kTextColor);
    }

    void announcedAsItsText()
    {
        MojiFaceView view;
        view.showMessage({"王:", "好", "[微笑]"}, 240);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&view);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::StaticText);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("王:好[微笑]"));
    }

private:
    TestHome m_home;
};

QTEST_MAIN(TestMojiFaceView)
#include "tst_mojifaceview.moc"
