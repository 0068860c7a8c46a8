/*
 * Builds the face panel. loadContent() sets up a paged controller that asks this view for each
 * page. Each page is filled with a 7 by 3 grid of buttons, whose last cell deletes. A picked
 * face's token, or a delete, goes to the owner, and removeLastFace() serves the owner's delete. An
 * event filter on every button moves focus across the grid with the arrow keys, using the cell
 * index stored on each button.
 */
#include "widgets/FaceSelectView.h"

#include "core/DataUtils.h"
#include "core/FaceTable.h"
#include "core/FaceText.h"
#include "platform/ImageStore.h"
#include "platform/Logging.h"
#include "platform/SignalButton.h"

#include <QKeyEvent>

namespace {
// The cell a button sits in on its page, counted row by row.
const char *const kCellProperty = "kelvaro_faceCell";
} // namespace

FaceSelectView::FaceSelectView(QWidget *parent) : QWidget(parent) {}

// Faces run 20 per page, row by row: page 1, row 2, column 5 gives 20 + 1 + 5 + 14 = 40, while row
// 2, column 6 of any page is the delete key.
int FaceSelectView::faceNumber(int page, int row, int column)
{
    if (row == kRows - 1 && column == kColumns - 1)
        return 0;
    return 20 * page + 1 + column + kColumns * row;
}

QString FaceSelectView::faceImage(int number)
{
    return QStringLiteral("face_%1.png").arg(number);
}

QString FaceSelectView::removeLastFace(const QString &text)
{
    const QStringList segments = DataUtils::sharedInstance()->getMessageArray(text);
    if (segments.isEmpty() || !FaceText::isBracketed(segments.last()))
        return text;
    // As many characters go from the end as the last segment has: a 7-character bracketed last
    // segment removes 7.
    return text.left(text.size() - segments.last().size());
}

void FaceSelectView::loadContent()
{
    // The controller is made once and kept; a later call reuses it.
    if (!m_facePageCtrl)
        m_facePageCtrl = new CVScrollPageViewController(this);
    m_facePageCtrl->setFrame(rect());
    QWidget *area = m_facePageCtrl->view();
    area->setAutoFillBackground(true);
    QPalette palette = area->palette();
    palette.setColor(QPalette::Window, QColor(239, 239, 239));
    area->setPalette(palette);
    m_facePageCtrl->setDelegate(this);
    m_facePageCtrl->setPageCount(kPages);
    // The page control takes the bottom 20 points of the 160-high panel.
    m_facePageCtrl->setPageControlFrame(QRect(0, 140, width(), 20));
    m_facePageCtrl->reloadData();
    // The controller's view is built without a parent, and it is added to this panel only after
    // the reload.
    area->setParent(this);
    area->show();
}

QWidget *FaceSelectView::scrollPageView(CVScrollPageViewController *controller, int index)
{
    QWidget *page = controller->dequeueReusablePage(index);
    if (!page)
        page = new QWidget;
    page->resize(controller->view()->size());
    // A reused page loses its old buttons before the grid is built again.
    qDeleteAll(page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));

    const int w = width();
    const int side = w / kColumns;
    const QSize faceSize(kFaceSize, kFaceSize);
    const FaceTable &faces = FaceTable::shared();
    // Made row by row, so that the window's tab order reads the page as it shows.
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            auto *button = new SignalButton(page);
            // x is computed as column * w / 7 so that rounding spreads across the row: width 320
            // gives cells 45 wide, with column 6 at 274.
            button->setGeometry(column * w / kColumns, kRowPitch * row, side, side);
            // The cell index, 0 to 20, is what the arrow keys move through.
            button->setProperty(kCellProperty, row * kColumns + column);
            button->installEventFilter(this);
            const int number = faceNumber(index, row, column);
            if (number == 0) {
                button->setImage(kDeleteImage);
                button->setAccessibleName(QStringLiteral("删除"));
                connect(button, &QAbstractButton::clicked, this, &FaceSelectView::clickDelFace);
                continue;
            }
            button->setTag(number);
            button->setImage(ImageStore::pixmap(faceImage(number), faceSize));
            // Screen readers say the face's name, the token without its brackets.
            QString name = faces.tokenForImage(faceImage(number));
            // A token of two characters or fewer gets a fixed generic name instead.
            button->setAccessibleName(name.size() > 2 ? name.mid(1, name.size() - 2) : QStringLiteral("表情"));
            connect(button, &QAbstractButton::clicked, this, [this, button] { clickFace(button); });
        }
    }
    return page;
}

bool FaceSelectView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const QVariant at = watched->property(kCellProperty);
    // Only key presses on grid buttons, with no modifier but the keypad one, are handled here;
    // anything else goes on as usual.
    if (!at.isValid() || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QWidget::eventFilter(watched, event);
    int step = 0;
    switch (key->key()) {
    case Qt::Key_Left: step = -1; break;
    case Qt::Key_Right: step = 1; break;
    case Qt::Key_Up: step = -kColumns; break;
    case Qt::Key_Down: step = kColumns; break;
    default: return QWidget::eventFilter(watched, event);
    }
    // At the page's edge the key stays on the page: the next page is a Tab or a swipe away.
    const int target = at.toInt() + step;
    // The target is searched among the siblings on the same page: cell 6 with Right reaches 7, the
    // first cell of the next row, while cell 0 with Left finds nothing and focus stays.
    const auto cells = static_cast<QWidget *>(watched)->parentWidget()->findChildren<SignalButton *>(
        QString(), Qt::FindDirectChildrenOnly);
    for (SignalButton *cell : cells) {
        if (cell->property(kCellProperty).toInt() == target) {
            cell->setFocus(Qt::TabFocusReason);
            break;
        }
    }
    // The arrow key is consumed even when no cell matched.
    return true;
}

void FaceSelectView::clickFace(SignalButton *button)
{
    const QString token = FaceTable::shared().tokenForImage(faceImage(button->tag()));
    qCDebug(lcApp) << "face" << token;
    // A picture the table does not name has no token to insert.
    if (token.isEmpty())
        return;
    if (FaceSelectOwner *owner = mainCtrl())
        owner->chooseFace(token);
}

void FaceSelectView::clickDelFace()
{
    if (FaceSelectOwner *owner = mainCtrl())
        owner->delFace();
    qCDebug(lcApp) << "del";
}
