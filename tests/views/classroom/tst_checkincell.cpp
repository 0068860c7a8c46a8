/*
 * Tests CheckinCell on its own, parented to a SignalRecorder that stands as the screen and records
 * every signal the cell sends. Each test fills slots with setDictUser and then calls load, which
 * lays out the slots and shows or hides them. One test checks the geometry of a name label and its
 * tick against the font's measure of the name. The other checks visibility, the avatar address,
 * the accessible name, and that a click on the avatar reaches the board as a check-in signal
 * carrying the student's record.
 */
#include "platform/RemoteImageView.h"
#include "platform/SignalButton.h"
#include "platform/TextLabel.h"
#include "support/SignalRecorder.h"
#include "support/TestHome.h"
#include "views/classroom/CheckinBoard.h"
#include "views/classroom/CheckinCell.h"

#include <QFontMetricsF>
#include <QTest>

#include <cmath>

namespace {

// Builds a student record whose id is "s-" plus the name, with signStatus "1" or "0". The picture
// defaults to a loopback address on port 9.
Record student(const QString &name, bool checkedIn, const QString &picture = QStringLiteral("http://127.0.0.1:9/a"))
{
    return Record(QJsonObject{{"id", "s-" + name}, {"teacherId", "t-1"}, {"stuName", name},
                              {"stuPicUrl", picture}, {"signStatus", checkedIn ? "1" : "0"}});
}

} // namespace

// One row of the roll call: four student slots, each sized to its name and showing its state.
class TestCheckinCell : public QObject
{
    Q_OBJECT

private slots:
    // The two rows vary both the name's length and the slot's offset: two characters in slot 0,
    // four in slot 3.
    void nameLabelFitsTheName_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("name");
        QTest::newRow("two characters, first slot") << 0 << QStringLiteral("李华");
        QTest::newRow("four characters, last slot") << 3 << QStringLiteral("欧阳娜娜");
    }

    void nameLabelFitsTheName()
    {
        QFETCH(int, slot);
        QFETCH(QString, name);
        SignalRecorder screen;
        auto *cell = new CheckinCell(&screen);
        // Every other slot gets the one-character name 某, so only the slot under test carries the
        // given name.
        for (int i = 0; i < CheckinCell::kSlots; ++i)
            cell->setDictUser(i, student(i == slot ? name : QStringLiteral("某"), true));
        cell->load();

        // Worked example: if the name measures 27.3, width is 28 and the label is 38 wide. In slot
        // 3 the label's x must be within 0.5 of 240 + (80 - 28 - 5) / 2 = 263.5. The tick then
        // starts one pixel right of the label's right edge and is 11 wide.
        const double width = std::ceil(QFontMetricsF(cell->name(slot)->font()).horizontalAdvance(name));
        const QRect label = cell->name(slot)->geometry();
        QCOMPARE(label.width(), int(width) + 10);
        QCOMPARE(label.y(), 50);
        QCOMPARE(label.height(), 16);
        // Centred in the slot, the label and its tick together.
        QVERIFY(std::abs(label.x() - (80 * slot + (80 - width - 5) / 2)) <= 0.5);
        QCOMPARE(cell->check(slot)->geometry(), QRect(label.right() + 1, 50, 11, 16));
        QCOMPARE(cell->name(slot)->text(), name);
    }

    void slotsShowTheirStudents()
    {
        SignalRecorder screen;
        auto *cell = new CheckinCell(&screen);
        // Both widgets are sized and the screen is shown, so that isVisible reports what is really
        // on screen.
        cell->resize(320, 80);
        screen.resize(320, 80);
        screen.show();
        cell->setDictUser(0, student(QStringLiteral("王芳"), false));
        cell->setDictUser(1, student(QStringLiteral("刘洋"), true, QString()));
        cell->load();

        QVERIFY(cell->button(0)->isVisible());
        QVERIFY(!cell->check(0)->isVisible());
        // The avatar URL is the picture address with "_z100x100" added.
        QCOMPARE(cell->avatar(0)->imageUrl(), QUrl(QStringLiteral("http://127.0.0.1:9/a_z100x100")));
        QVERIFY(cell->check(1)->isVisible());
        // No address: the placeholder, not a thumbnail of nothing.
        QVERIFY(cell->avatar(1)->imageUrl().isEmpty());
        QCOMPARE(cell->button(1)->accessibleName(), QStringLiteral("刘洋，已签到"));
        // Slots 2 and 3 were never given a student, so none of their four widgets may show.
        for (int i = 2; i < CheckinCell::kSlots; ++i) {
            QVERIFY(!cell->button(i)->isVisible());
            QVERIFY(!cell->avatar(i)->isVisible());
            QVERIFY(!cell->name(i)->isVisible());
            QVERIFY(!cell->check(i)->isVisible());
        }

        // A click on the avatar is a click on the student.
        const QPoint onAvatar = cell->avatar(1)->geometry().center();
        // childAt at the avatar's centre returns the button, so the button lies over the avatar
        // and takes the click. The recorder then holds exactly one signal, the board's CHECK_IN
        // name, with the student's record as its object.
        QCOMPARE(cell->childAt(onAvatar), cell->button(1));
        QTest::mouseClick(cell->button(1), Qt::LeftButton, {}, cell->button(1)->mapFrom(cell, onAvatar));
        QCOMPARE(screen.names, QStringList{UiSignal::fullName(CheckinBoard::kClass, CheckinBoard::CHECK_IN)});
        QCOMPARE(screen.objects.first().value<Record>().text("stuName"), QStringLiteral("刘洋"));

        // Reused for a row of one: the slots it held before go away.
        cell->setDictUser(1, Record());
        // An empty Record in slot 1, followed by a reload, must hide that slot's button and tick
        // again.
        cell->load();
        QVERIFY(!cell->button(1)->isVisible());
        QVERIFY(!cell->check(1)->isVisible());
    }

private:
    // Kept for the whole test run; built before any test slot runs.
    TestHome m_home;
};

QTEST_MAIN(TestCheckinCell)
#include "tst_checkincell.moc"
