/*
 * A button that heads a building's rooms, showing the building's name and a map pin under a grey
 * top band kGap high, with a thin line along the bottom. Clicking it sends the signal set in the
 * constructor, carrying the last building record loaded. When keyboard focus is shown, a frame is
 * painted over the white part only.
 */
#include "views/classroom/SelfStudyRoomHeading.h"

#include "core/FaceText.h"
#include "platform/ImageStore.h"
#include "platform/KeyboardFocus.h"
#include "widgets/ViewBorders.h"
#include "widgets/UiConstants.h"

#include <QLabel>
#include <QPainter>

namespace {
const QColor kBorder(0xE4, 0xE4, 0xE4);
}

SelfStudyRoomHeading::SelfStudyRoomHeading(int width, const QString &screenClass, const QString &signalName,
                                           QWidget *parent)
    : SignalButton(parent)
{
    setGeometry(0, 0, width, kHeight);
    setBackgroundColor(Qt::white);
    m_name = new QLabel(this);
    // The name and the pin start below the kGap band, which is drawn as the top border.
    m_name->setGeometry(20, kGap, 200, kHeight - kGap);
    m_name->setFont(FaceText::systemFont(15));
    m_name->setTextFormat(Qt::PlainText);
    m_name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_name->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(UiConstants::kTextGrey.name()));
    // Both labels let clicks through, so that the whole row acts as the button.
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *pin = new QLabel(this);
    pin->setGeometry(100, kGap, 40, 40);
    pin->setAlignment(Qt::AlignCenter);
    pin->setPixmap(ImageStore::pixmap(QStringLiteral("zuobiao")));
    pin->setAttribute(Qt::WA_TransparentForMouseEvents);

    ViewBorders::addBoard(this, ViewBorders::Top, kGap, kBorder);
    ViewBorders::addBoard(this, ViewBorders::Bottom, 0.5, kBorder);
    setSignal(screenClass, signalName);
}

void SelfStudyRoomHeading::loadContent(const Record &building)
{
    m_building = building;
    const QString name = building.text(QStringLiteral("teachBuildName"));
    m_name->setText(name);
    // The name is drawn by the label; the button's own title would print over it.
    setAccessibleName(QStringLiteral("%1 在地图上查看").arg(name));
    setSignalObject(QVariant::fromValue<Record>(building));
}

void SelfStudyRoomHeading::paintEvent(QPaintEvent *event)
{
    SignalButton::paintEvent(event);
    // The frame is drawn only when keyboard focus should show; it is inset by 1 and starts below
    // the top band, so the 2-pixel pen stays inside the white area.
    if (!KeyboardFocus::showsFrame(this))
        return;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.drawRect(QRectF(rect()).adjusted(1, kGap + 1, -1, -1));
}
