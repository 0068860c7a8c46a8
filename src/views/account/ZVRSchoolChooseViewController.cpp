/*
 * Shows the school or academy list in sections. It has a bar it paints itself, an index strip, a
 * floating section header and a search overlay, all built once on CREATE_VIEWS and placed by
 * layoutViews. Focus changes drive the search mode: focusing the search field begins it, and focus
 * moving anywhere outside the search ends it. While a search runs, layoutViews hides the bar and
 * lifts the body to just under the status area. Typing feeds a result widget made on first need. A
 * pick in either list goes through announcePick, which posts the notification once per chooser and
 * dismisses its modal layer.
 */
#include "views/account/ZVRSchoolChooseViewController.h"
#include "ui_ZVRSchoolChooseViewController.h"

#include "platform/ImageStore.h"
#include "platform/KeyPath.h"
#include "platform/ModalLayer.h"
#include "platform/NavBar.h"
#include "platform/NotificationCenter.h"
#include "platform/ScreenStack.h"
#include "platform/StretchablePixmap.h"
#include "views/account/SchoolRowDelegate.h"
#include "views/account/SchoolSectionModel.h"
#include "widgets/SectionIndexStrip.h"
#include "views/account/ZVRSchoolSearchResultViewController.h"
#include "widgets/BarButtonItem.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>

namespace {
constexpr int kStatusHeight = NavBar::kStatusHeight;
constexpr int kNaviHeight = NavBar::kHeight;
constexpr int kFieldCap = 10;
constexpr int kResultGap = 15;
const QColor kBarGrey(0xEF, 0xEF, 0xF4);

// True for the widget itself or any of its descendants. It is false when either pointer is null,
// so a null focus widget never counts as inside the search.
bool isWithin(const QWidget *widget, const QWidget *ancestor)
{
    return widget && ancestor && (widget == ancestor || ancestor->isAncestorOf(widget));
}
} // namespace

ZVRSchoolChooseViewController::ZVRSchoolChooseViewController(QWidget *parent)
    : Screen(parent), m_ui(std::make_unique<Ui::ZVRSchoolChooseViewController>()),
      m_model(new SchoolSectionModel(this))
{
    onEvent(CREATE_VIEWS, [this](const UiSignal &) { buildViews(); });
    onEvent(LAYOUT_VIEWS, [this](const UiSignal &) { layoutViews(); });
    // The chooser draws its own bar; the bar of the stack it is presented in stays out of sight.
    onEvent(WILL_APPEAR, [this](const UiSignal &) {
        if (ScreenStack *own = stack())
            own->setNavBarHidden(true, false);
    });
    connect(this, &Screen::navItemsChanged, this, &ZVRSchoolChooseViewController::refreshTitle);
}

ZVRSchoolChooseViewController::~ZVRSchoolChooseViewController()
{
    // Deleting the children moves the focus; by then this object is only a QObject, and the focus
    // handler would read members already gone.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

// Runs once on CREATE_VIEWS. Until it runs, m_body is null: layoutViews returns early, and the
// accessors for the designer widgets return null.
void ZVRSchoolChooseViewController::buildViews()
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBarGrey);
    setPalette(palette);
    if (ScreenStack *own = stack())
        own->setNavBarHidden(true, false);

    m_naviBar = new QWidget(this);
    // The bar is a plain widget; eventFilter paints its background image and returns true, so
    // nothing else draws on it.
    m_naviBar->installEventFilter(this);
    m_titleLabel = new QLabel(m_naviBar);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setStyleSheet(QStringLiteral("QLabel { color: white; font-size: 18px; font-weight: bold; }"));
    m_closeButton = BarButtonItem::itemWithTarget(this, [this] { close(); }, QStringLiteral("btn_navigation_close"),
                                                  QStringLiteral("btn_navigation_close_hl"), QStringLiteral("关闭"));
    m_closeButton->setParent(m_naviBar);
    KeyPath::markClosing(m_closeButton);
    // The title may be set before the label exists, and refreshTitle ignores calls until then. It
    // is read here once, and again on every navItemsChanged.
    refreshTitle();

    m_body = new QWidget(this);
    // The designer form is set up on m_body rather than on the screen, so a single geometry moves
    // the whole form below the bar, or up under the status area during a search.
    m_ui->setupUi(m_body);
    // The search bar view is painted in eventFilter: the grey ground, then the field image, which
    // changes with m_searching.
    m_ui->searchBarView->installEventFilter(this);
    m_ui->searchBar->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0 6px; font-size: 15px; }"));
    m_ui->cancelButton->setStyleSheet(QStringLiteral("QPushButton { color: #45A81E; font-size: 15px; border: none; }"));
    m_ui->cancelButton->hide();
    // Escape backs out a step: out of the search while it runs (the close button is hidden then),
    // else out of the chooser.
    KeyPath::markClosing(m_ui->cancelButton);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &ZVRSchoolChooseViewController::coverClick);
    connect(m_ui->searchBar, &QLineEdit::textChanged, this, &ZVRSchoolChooseViewController::searchTextChanged);

    QListView *table = m_ui->tableView;
    // The delegate is given the strip's width here and 0 in the search results. That is because
    // here the index strip lies over the right edge of the list rather than beside it.
    table->setItemDelegate(new SchoolRowDelegate(SectionIndexStrip::kWidth, table));
    table->setModel(m_model);
    connect(table, &QListView::clicked, this, &ZVRSchoolChooseViewController::pickRow);
    connect(table, &QListView::activated, this, &ZVRSchoolChooseViewController::pickRow);
    // The floating header is a child of the viewport and lets mouse events through to the rows
    // under it. Each scroll re-reads which section is at the top.
    m_floatingHeader = new QLabel(table->viewport());
    m_floatingHeader->setAttribute(Qt::WA_TransparentForMouseEvents);
    SchoolRowDelegate::styleAsHeader(m_floatingHeader, true);
    connect(table->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &ZVRSchoolChooseViewController::updateFloatingHeader);

    m_indexStrip = new SectionIndexStrip(m_body);
    connect(m_indexStrip, &SectionIndexStrip::sectionTouched, this, &ZVRSchoolChooseViewController::scrollToSection);

    // The cover dims the list while the search field is edited; at rest it is out of the way.
    m_ui->coverBtn->setStyleSheet(QStringLiteral("QPushButton { border: none; background: black; }"));
    connect(m_ui->coverBtn, &QPushButton::clicked, this, &ZVRSchoolChooseViewController::coverClick);
    // Alpha 0 also hides the cover, so at rest the list gets every click.
    setCoverAlpha(0);

    setTabOrder(m_closeButton, m_ui->searchBar);
    // The search's cancel button follows its field, as it sits beside it.
    setTabOrder(m_ui->searchBar, m_ui->cancelButton);
    setTabOrder(m_ui->cancelButton, table);
    setTabOrder(table, m_indexStrip);
    // Focus is tracked application-wide, because the search begins and ends on focus alone. The
    // destructor breaks this connection before the children go.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { focusMoved(now); });
    // Titles or sections set before the views existed reached the model but not the strip, which
    // was still null; this reload passes them on.
    reloadSections();
}

void ZVRSchoolChooseViewController::layoutViews()
{
    if (!m_body)
        return;
    // While searching, the body starts at the status height instead of below the whole bar, and
    // the bar is hidden.
    const int top = m_searching ? kStatusHeight : kNaviHeight;
    m_naviBar->setGeometry(0, 0, width(), kNaviHeight);
    m_naviBar->setVisible(!m_searching);
    // The bar includes the status area; the button and the title sit in its lowest kBarHeight. The
    // title keeps kBarHeight + 8 clear on both sides, so it stays centred without reaching the
    // button.
    const int barTop = kNaviHeight - NavBar::kBarHeight;
    m_closeButton->move(0, barTop + (NavBar::kBarHeight - m_closeButton->height()) / 2);
    m_titleLabel->setGeometry(NavBar::kBarHeight + 8, barTop, width() - 2 * (NavBar::kBarHeight + 8),
                              NavBar::kBarHeight);

    m_body->setGeometry(0, top, width(), height() - top);
    // The layout is applied at once so the table's geometry, read next, already fits the new body
    // size.
    m_body->layout()->activate();
    const QRect table = m_ui->tableView->geometry();
    m_ui->coverBtn->setGeometry(table);
    // The strip covers the table's rightmost kWidth pixels: right() + 1 is the table's right edge.
    // For a table from x 0 to 319 and a strip 20 wide, the strip starts at x 300.
    m_indexStrip->setGeometry(table.right() + 1 - SectionIndexStrip::kWidth, table.top(),
                              SectionIndexStrip::kWidth, table.height());
    m_indexStrip->raise();
    // Raised after the strip, so the dimming cover also covers the strip.
    m_ui->coverBtn->raise();
    if (m_schoolSearchResult) {
        // searchBarView's bottom is in body coordinates, so the body's top is added. The results
        // start 15 px below the search field. With the bar's bottom at 43 during a search, the
        // results begin at kStatusHeight + 59.
        const int resultTop = top + m_ui->searchBarView->geometry().bottom() + 1 + kResultGap;
        m_schoolSearchResult->setGeometry(0, resultTop, width(), height() - resultTop);
        m_schoolSearchResult->raise();
    }
    updateFloatingHeader();
}

void ZVRSchoolChooseViewController::refreshTitle()
{
    if (m_titleLabel)
        m_titleLabel->setText(title());
}

void ZVRSchoolChooseViewController::setSchoolArray(const QList<ChineseString> &items)
{
    m_schoolArray = items;
    if (m_schoolSearchResult)
        m_schoolSearchResult->setSchoolArray(items);
}

void ZVRSchoolChooseViewController::setSectionIndexTitlesArr(const QStringList &titles)
{
    m_sectionIndexTitlesArr = titles;
    reloadSections();
}

void ZVRSchoolChooseViewController::setSectionArr(const QList<QList<ChineseString>> &sections)
{
    m_sectionArr = sections;
    reloadSections();
}

void ZVRSchoolChooseViewController::reloadSections()
{
    // One section per index title; extra lists without a title are not shown, as titles without a
    // list show as empty sections.
    QList<QList<ChineseString>> shown = m_sectionArr.mid(0, m_sectionIndexTitlesArr.size());
    // With 3 titles and 5 lists, only the first 3 lists are shown; with 3 titles and 1 list, two
    // empty sections are added.
    while (shown.size() < m_sectionIndexTitlesArr.size())
        shown.append(QList<ChineseString>());
    m_model->setSections(m_sectionIndexTitlesArr, shown);
    if (m_indexStrip)
        m_indexStrip->setTitles(m_sectionIndexTitlesArr);
    // The titles may have changed under the current top row, so the floating header text is read
    // again.
    updateFloatingHeader();
}

QListView *ZVRSchoolChooseViewController::tableView() const
{
    // The form's widgets exist only after setupUi in buildViews, so the accessor is null until
    // then.
    return m_body ? m_ui->tableView : nullptr;
}

QLineEdit *ZVRSchoolChooseViewController::searchBar() const
{
    return m_body ? m_ui->searchBar : nullptr;
}

QPushButton *ZVRSchoolChooseViewController::coverBtn() const
{
    return m_body ? m_ui->coverBtn : nullptr;
}

QPushButton *ZVRSchoolChooseViewController::cancelButton() const
{
    return m_body ? m_ui->cancelButton : nullptr;
}

ZVRSchoolSearchResultViewController *ZVRSchoolChooseViewController::schoolSearchResult() const
{
    return m_schoolSearchResult;
}

void ZVRSchoolChooseViewController::scrollToSection(int section)
{
    const int row = m_model->sectionRow(section);
    // Negative rows are ignored, as is a call made before the views exist.
    if (row >= 0 && m_body)
        m_ui->tableView->scrollTo(m_model->index(row), QAbstractItemView::PositionAtTop);
}

void ZVRSchoolChooseViewController::updateFloatingHeader()
{
    if (!m_floatingHeader)
        return;
    QListView *table = m_ui->tableView;
    // The point (1, 1) lies inside whichever row is at the top of the viewport. The header shows
    // only when that row's section has a title, so an empty list hides it.
    const int section = m_model->sectionOf(table->indexAt(QPoint(1, 1)).row());
    const bool shown = section >= 0 && section < m_sectionIndexTitlesArr.size();
    m_floatingHeader->setVisible(shown);
    if (!shown)
        return;
    m_floatingHeader->setText(m_sectionIndexTitlesArr[section]);
    // The header stops short of the strip and has the delegate's header height, so it sits exactly
    // over an in-list section header.
    m_floatingHeader->setGeometry(0, 0, table->viewport()->width() - SectionIndexStrip::kWidth,
                                  SchoolRowDelegate::kHeaderHeight);
    m_floatingHeader->raise();
}

void ZVRSchoolChooseViewController::focusMoved(QWidget *now)
{
    if (!m_body)
        return;
    // The search's cancel button belongs to the search: reaching it by Tab must not end the search
    // and hide it from under the focus.
    const bool inSearch = isWithin(now, m_ui->searchBar) || now == m_ui->cancelButton
                       || isWithin(now, m_schoolSearchResult);
    // The search begins only when the field itself takes focus. Reaching the cancel button while
    // no search runs begins nothing.
    if (!m_searching && now == m_ui->searchBar)
        beginSearch();
    // Focus leaving the window (an alert, another application) does not end the search.
    else if (m_searching && now && !inSearch)
        endSearch();
}

void ZVRSchoolChooseViewController::beginSearch()
{
    // The cover goes to half black, the cancel button appears, the field is repainted with its
    // highlighted image, and layoutViews hides the bar.
    m_searching = true;
    m_ui->cancelButton->show();
    m_ui->searchBarView->update();
    setCoverAlpha(0.5);
    layoutViews();
}

void ZVRSchoolChooseViewController::endSearch()
{
    if (!m_searching)
        return;
    // m_searching is cleared before focus leaves the field. The focus change this causes then
    // neither ends the search again nor starts a new one.
    m_searching = false;
    if (m_ui->searchBar->hasFocus())
        m_ui->searchBar->clearFocus();
    m_ui->cancelButton->hide();
    m_ui->searchBarView->update();
    setCoverAlpha(0);
    // This creates the result widget if none exists yet, then hides it.
    ensureSearchResult()->hide();
    // Clearing the text sends an empty textChanged, which only hides the results.
    m_ui->searchBar->clear();
    layoutViews();
}

void ZVRSchoolChooseViewController::coverClick()
{
    endSearch();
}

void ZVRSchoolChooseViewController::close()
{
    // Dismisses the modal presentation without posting anything, so the caller's choice stays as
    // it was.
    dismissModal(true);
}

void ZVRSchoolChooseViewController::searchTextChanged(const QString &text)
{
    // An empty text hides the results without creating the widget.
    if (text.isEmpty()) {
        if (m_schoolSearchResult)
            m_schoolSearchResult->hide();
        return;
    }
    ZVRSchoolSearchResultViewController *results = ensureSearchResult();
    // The results are filled before they are shown, so they never appear with the previous text's
    // matches.
    results->setSearchText(text);
    results->show();
    results->raise();
}

ZVRSchoolSearchResultViewController *ZVRSchoolChooseViewController::ensureSearchResult()
{
    // m_schoolSearchResult is a QPointer: if the widget is destroyed, it reads null here and a new
    // one is made.
    if (!m_schoolSearchResult) {
        m_schoolSearchResult = new ZVRSchoolSearchResultViewController(this);
        m_schoolSearchResult->setSchoolArray(m_schoolArray);
        m_schoolSearchResult->hide();
        // Tab from the cancel button then goes on to the result list rather than to the section
        // list under the cover.
        setTabOrder(m_ui->cancelButton, m_schoolSearchResult->tableView());
        layoutViews();
    }
    return m_schoolSearchResult;
}

void ZVRSchoolChooseViewController::setCoverAlpha(qreal alpha)
{
    QPushButton *cover = m_ui->coverBtn;
    // A fully transparent cover must not take the touches meant for the list under it.
    cover->setVisible(alpha > 0);
    // Alpha 0 to 1 maps to 0 to 255: 0.5 gives qRound(127.5) = 128.
    cover->setStyleSheet(QStringLiteral("QPushButton { border: none; background: rgba(0, 0, 0, %1); }")
                             .arg(qRound(alpha * 255)));
}

void ZVRSchoolChooseViewController::pickRow(const QModelIndex &index)
{
    const ChineseString *item = m_model->itemAt(index.row());
    // Rows for which the model gives no item are ignored.
    if (!item)
        return;
    // The selection is cleared so the row does not stay marked if the chooser is seen again.
    m_ui->tableView->clearSelection();
    announcePick(this, *item);
}

void ZVRSchoolChooseViewController::announcePick(QWidget *from, const ChineseString &item)
{
    ZVRSchoolChooseViewController *chooser = nullptr;
    // Walks up from `from` to the first chooser, whether it is `from` itself or an ancestor, as
    // with the search results.
    for (QWidget *widget = from; widget && !chooser; widget = widget->parentWidget())
        chooser = qobject_cast<ZVRSchoolChooseViewController *>(widget);
    if (chooser) {
        // A click followed by activated, or a double click, reaches here twice; only the first
        // posts and dismisses. With no chooser found, every call posts.
        if (chooser->m_picked)
            return;
        chooser->m_picked = true;
    }
    // The dismissal uses `from` only if it still exists once the notification's observers have
    // run.
    QPointer<QWidget> guard(from);
    NotificationCenter::instance().post(ZVRSchoolDidChangeNotification, nullptr,
                                        {{ZVRSelectSchool, QVariant::fromValue(item)}});
    if (guard)
        ModalLayer::dismissFrom(guard, true);
}

bool ZVRSchoolChooseViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The bar image is stretched over the whole bar, and true is returned so no default painting
    // follows.
    if (event->type() == QEvent::Paint && watched == m_naviBar) {
        QPainter painter(m_naviBar);
        const QPixmap background = ImageStore::pixmap(QStringLiteral("bg_navigationBar_normal"));
        StretchablePixmap::draw(painter, m_naviBar->rect(), background, kFieldCap, kFieldCap);
        return true;
    }
    if (event->type() == QEvent::Paint && watched == m_ui->searchBarView) {
        QPainter painter(m_ui->searchBarView);
        painter.fillRect(m_ui->searchBarView->rect(), kBarGrey);
        // beginSearch and endSearch call update on this view, so the field switches between the
        // plain and the highlighted image.
        const QString image = m_searching ? QStringLiteral("bg_login_textfield_hl") : QStringLiteral("bg_login_textfield");
        StretchablePixmap::draw(painter, m_ui->searchBar->geometry(), ImageStore::pixmap(image), kFieldCap, kFieldCap);
        return true;
    }
    return Screen::eventFilter(watched, event);
}
