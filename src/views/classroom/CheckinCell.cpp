/*
 * Builds one roll-call row of four fixed slots and refills them from student records. initSelf
 * creates each slot's button, avatar, name label and check mark once, side by side 80 pixels
 * apart. setDictUser stores a record per slot, and load then either fills a slot from its record
 * or hides all four of its widgets. Each filled button carries the student record in a CHECK_IN
 * signal addressed to CheckinBoard, so the board, not the cell, handles the tap.
 */
#include "views/classroom/CheckinCell.h"

#include "core/FaceText.h"
#include "platform/RemoteImageView.h"
#include "platform/SignalButton.h"
#include "platform/TextLabel.h"
#include "views/classroom/CheckinBoard.h"
#include "widgets/AvatarView.h"
#include "widgets/BaseLabel.h"

#include <QFontMetricsF>

#include <cmath>

namespace {

// Colour of every student's name; fill never changes it.
const QColor kNameGrey(45, 45, 45);
// Cap widths passed with every background image; they are set again whenever the image is swapped,
// here and in fill.
constexpr int kBackgroundCap = 2;

} // namespace

CheckinCell::CheckinCell(QWidget *parent) : QWidget(parent)
{
    initSelf();
}

void CheckinCell::initSelf()
{
    // Slot i spans x from 80*i to 80*i+79; the 40-pixel avatar sits 20 pixels in, which centres it
    // in the square.
    for (int i = 0; i < kSlots; ++i) {
        Slot &slot = m_slots[i];
        const int left = kSlotSize * i;
        slot.button = new SignalButton(this);
        slot.button->setGeometry(left, 0, kSlotSize, kSlotSize);
        slot.button->setBackgroundImage(QStringLiteral("uncheckin_bg"));
        slot.button->setBackgroundCaps(kBackgroundCap, kBackgroundCap);
        slot.avatar = AvatarView::initFrame(QRect(left + 20, 10, 40, 40), QStringLiteral("demo_icon1"),
                                            Qt::transparent, this);
        slot.name = BaseLabel::initLabel(QString(), FaceText::systemFont(13), kNameGrey, Qt::AlignCenter, this);
        slot.check = new RemoteImageView(this);
        slot.check->setImage(QStringLiteral("check"));
        slot.check->setContentMode(RemoteImageView::ContentMode::AspectFit);
        // The pictures lie over the button: a click on any of them is a click on the student.
        for (QWidget *over : {static_cast<QWidget *>(slot.avatar), static_cast<QWidget *>(slot.name),
                              static_cast<QWidget *>(slot.check)})
            over->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

void CheckinCell::setDictUser(int slot, const Record &student)
{
    m_slots.at(slot).student = student;
}

void CheckinCell::load()
{
    for (int i = 0; i < kSlots; ++i) {
        // Slot 0 is filled even with an empty record, so a row always shows one student. Later
        // slots with empty records are hidden, which also clears whatever a reused row showed
        // there.
        if (i == 0 || !m_slots[i].student.isEmpty())
            fill(i);
        else
            setSlotVisible(m_slots[i], false);
    }
}

void CheckinCell::fill(int index)
{
    Slot &slot = m_slots[index];
    const Record &student = slot.student;
    const QString picture = student.text(QStringLiteral("stuPicUrl"));
    // Without an address the thumbnail form would name a path of the service itself.
    slot.avatar->setImageUrl(picture.isEmpty() ? QString() : picture + QStringLiteral("_z100x100"),
                             QStringLiteral("default_avatar"));

    const QString name = student.text(QStringLiteral("stuName"));
    slot.name->setText(name);
    // The label is centred on the text width plus 5 pixels. For example, slot 1 with a 40-pixel
    // name gives x = round(80 + 35/2) = 98 and a label 50 wide, so the check mark starts at
    // right()+1 = 148.
    const double textWidth = std::ceil(QFontMetricsF(slot.name->font()).horizontalAdvance(name));
    const int x = int(std::lround(kSlotSize * index + (kSlotSize - textWidth - 5) / 2));
    slot.name->setGeometry(x, kNameTop, int(textWidth) + 10, kNameHeight);
    slot.check->setGeometry(slot.name->geometry().right() + 1, kNameTop, kCheckWidth, kNameHeight);

    // The check mark's visibility is set after setSlotVisible(true), which would otherwise show it
    // for every student.
    const bool checkedIn = student.flag(QStringLiteral("signStatus"));
    slot.button->setBackgroundImage(checkedIn ? QStringLiteral("checkin_bg") : QStringLiteral("uncheckin_bg"));
    slot.button->setBackgroundCaps(kBackgroundCap, kBackgroundCap);
    slot.button->setSignal(CheckinBoard::kClass, CheckinBoard::CHECK_IN, QVariant::fromValue<Record>(student));
    slot.button->setAccessibleName(name + (checkedIn ? QStringLiteral("，已签到") : QStringLiteral("，未签到")));
    setSlotVisible(slot, true);
    slot.check->setVisible(checkedIn);
}

void CheckinCell::setSlotVisible(const Slot &slot, bool visible)
{
    slot.button->setVisible(visible);
    slot.avatar->setVisible(visible);
    slot.name->setVisible(visible);
    slot.check->setVisible(visible);
}
