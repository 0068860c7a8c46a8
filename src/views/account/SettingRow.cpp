/*
 * Builds rows for the settings pages. make places a 300-wide, kHeight-tall button at the given
 * top, with normal and highlighted images, a 14-pixel title and an optional arrow. The title and
 * arrow let clicks through, so the button gets every click. scrollArea makes a frameless ListView
 * that fills the page, on the boards' grey.
 */
#include "views/account/SettingRow.h"

#include "platform/ImageStore.h"
#include "platform/ListView.h"
#include "widgets/BaseBoard.h"
#include "widgets/BaseButton.h"
#include "widgets/BaseLabel.h"

#include <QLabel>

namespace SettingRow {

BaseButton *make(QWidget *parent, int top, const QString &title, bool withArrow)
{
    constexpr int kLeft = 10;
    constexpr int kWidth = 300;
    constexpr int kArrowWidth = 25;

    auto *row = new BaseButton(parent);
    row->setGeometry(kLeft, top, kWidth, kHeight);
    row->setBackgroundImage(QStringLiteral("setting_btn"));
    row->setBackgroundImage(QStringLiteral("setting_btn_pre"), BaseButton::State::Highlighted);
    // The title is a label on the button, so the button itself needs the name that readers announce.
    row->setAccessibleName(title);

    QFont font;
    font.setPixelSize(14);
    TextLabel *label = BaseLabel::initLabel(title, font, Qt::black, Qt::AlignLeft, row);
    label->setGeometry(20, 0, 200, kHeight);
    // Clicks on the title pass through to the button.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);

    if (withArrow) {
        auto *arrow = new QLabel(row);
        // The arrow takes the row's last 25 points, from x 275 to 299.
        arrow->setGeometry(kWidth - kArrowWidth, 0, kArrowWidth, kHeight);
        arrow->setPixmap(ImageStore::pixmap(QStringLiteral("arrow"), arrow->size()));
        arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    return row;
}

ListView *scrollArea(QWidget *page)
{
    auto *area = new ListView(page);
    area->setGeometry(page->rect());
    area->setFrameShape(QFrame::NoFrame);
    QPalette palette = area->palette();
    // The Base colour is what the list fills its empty area with.
    palette.setColor(QPalette::Base, BaseBoard::backgroundGrey());
    area->setPalette(palette);
    return area;
}

} // namespace SettingRow
