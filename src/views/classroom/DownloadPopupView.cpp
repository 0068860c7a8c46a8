/*
 * Shows a lecture's resources in a dialog. loadContent() builds the picture, the close button, the
 * title and a list whose data source is the view itself. Each row is a DownloadPopupCell bound to
 * one record of m_arrayData and to the view's three flags. loadContent() and widgetForRow() read
 * the flags, so they and the data must be set before the content loads. Choosing a row runs that
 * cell's tap, and the close button sends CLOSE to the owner that the flags name.
 */
#include "views/classroom/DownloadPopupView.h"

#include "core/FaceText.h"
#include "platform/ImageStore.h"
#include "platform/KeyPath.h"
#include "platform/StretchablePixmap.h"
#include "platform/TextLabel.h"
#include "views/classroom/DownloadPopupCell.h"
#include "views/classroom/ResourcePopups.h"
#include "widgets/BaseButton.h"
#include "widgets/BaseLabel.h"

#include <QPainter>

namespace {

const QColor kTitleColor(83, 83, 83);
constexpr int kLeftCap = 65;
constexpr int kTopCap = 50;
constexpr int kCloseSize = 35;

// The dialog's picture, stretched by its caps over whatever frame it is given.
class PopupBackground : public QWidget
{
public:
    explicit PopupBackground(QWidget *parent) : QWidget(parent)
    {
        // The picture only paints, so a tap on it falls through to what lies under it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        StretchablePixmap::draw(painter, rect(), ImageStore::pixmap(QStringLiteral("student_popup")), kLeftCap, kTopCap);
    }
};

} // namespace

DownloadPopupView::DownloadPopupView(QWidget *parent) : ScreenPopup(parent) {}

DownloadPopupView::~DownloadPopupView() = default;

void DownloadPopupView::loadContent()
{
    // The panel sits 18 from the left and is centred vertically: in a 600-high view, a 400-high
    // panel has its top at 100.
    const QRect panel(18, (height() - kPanelHeight) / 2, kPanelWidth, kPanelHeight);
    m_background = new PopupBackground(this);
    m_background->setGeometry(panel);

    m_close = BaseButton::initBaseBtn(QStringLiteral("student_close"), QString(), this);
    m_close->setAccessibleName(QStringLiteral("关闭"));
    // The close goes to the same owner class that the rows' taps use, with the video flag as its
    // object.
    m_close->setSignal(DownloadPopupCell::ownerClass(m_isCurriculum, m_isMyClass), ResourcePopups::CLOSE, m_isVideo);
    // panel.right() + 1 is the panel's right edge, so the 35-pixel button sits inside its
    // top-right corner, 2 below the top.
    m_close->setGeometry(panel.right() + 1 - kCloseSize, panel.top() + 2, kCloseSize, kCloseSize);
    KeyPath::markClosing(m_close);

    m_title = BaseLabel::initLabel(m_isVideo ? kVideoTitle : kHandoutTitle, FaceText::systemFont(14), kTitleColor,
                                   Qt::AlignLeft | Qt::AlignVCenter, this);
    m_title->setGeometry(panel.left() + 20, panel.top() + 3, 200, 35);

    m_myTableView = new ListView(this);
    m_myTableView->setFrameShape(QFrame::NoFrame);
    m_myTableView->setAccessibleName(m_title->text());
    // The list starts 35 below the panel's top and 2 inside its left edge.
    m_myTableView->setGeometry(panel.left() + 2, panel.top() + 35, kListWidth, kListHeight);
    m_myTableView->setDataSource(this);
    m_myTableView->reloadData();
    // The list's rows are the dialog's controls: the keyboard starts on them, at the first.
    if (m_myTableView->rowCount() > 0)
        m_myTableView->setCurrentRow(0);
}

DownloadPopupCell *DownloadPopupView::cell(int row) const
{
    return m_myTableView ? qobject_cast<DownloadPopupCell *>(m_myTableView->rowWidget(row)) : nullptr;
}

int DownloadPopupView::numberOfRows(ListView *)
{
    return m_arrayData.size();
}

int DownloadPopupView::heightOfRow(ListView *, int)
{
    return DownloadPopupCell::kHeight;
}

QWidget *DownloadPopupView::widgetForRow(ListView *, int row, QWidget *reused)
{
    // Every row has one kind, so a reused widget is normally a cell; a new cell is made only when
    // none is given or the given one isn't a DownloadPopupCell.
    auto *cell = qobject_cast<DownloadPopupCell *>(reused);
    if (!cell)
        cell = new DownloadPopupCell;
    cell->setDict(m_arrayData.at(row));
    cell->setIsVideo(m_isVideo);
    cell->setIsCurriculum(m_isCurriculum);
    cell->setIsMyClass(m_isMyClass);
    // The flags are set before load() because load() reads them to pick the row's state and its
    // tap's owner.
    cell->load();
    return cell;
}

QString DownloadPopupView::kindOfRow(ListView *, int)
{
    return DownloadPopupCell::kReuseIdentifier;
}

// Choosing a row, by touch or by Enter or Space on the current row, is the row's tap.
void DownloadPopupView::didSelectRow(ListView *list, int row)
{
    list->scrollToRow(row);
    // cell() is null when the list is gone or the row's widget isn't a cell, and then choosing
    // does nothing.
    if (DownloadPopupCell *tapped = cell(row))
        tapped->tap();
}

QWidget *DownloadPopupView::initialFocus() const
{
    // Focus goes to the list, whose first row loadContent() makes current when it has rows.
    return m_myTableView;
}
