/*
 * Shows the friends as one flat table that mixes letter titles and friend rows. showSections
 * flattens ContactSections into m_rows, one (section, index) pair per row with index -1 for a
 * title, and the data-source methods, the index strip and both delete paths all read rows through
 * m_rows. loadContent must run first: it builds the table, header and strip and sends the first
 * list request, and refresh resends it. A list reply replaces the sections, a delete reply removes
 * that friend by id, and the search and add-row signals arrive through receiveUiSignal.
 */
#include "views/messages/StudentListView.h"

#include "core/FaceText.h"
#include "core/ReplyHandling.h"
#include "core/SceneNames.h"
#include "core/SchoolRequest.h"
#include "core/Session.h"
#include "platform/AlertPopup.h"
#include "platform/ImageStore.h"
#include "platform/SceneFactory.h"
#include "platform/TipsCenter.h"
#include "views/messages/ContactSearchField.h"
#include "views/messages/FriendContactCell.h"
#include "widgets/BaseButton.h"
#include "widgets/BaseLabel.h"
#include "widgets/SectionIndexStrip.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>

namespace {

const QColor kListBackground = QColor::fromRgbF(0.949, 0.949, 0.949);
const QColor kTitleGrey(220, 220, 220);
const QString kTitleKind = QStringLiteral("title");
const QString kCellKind = QStringLiteral("cell");
constexpr int kAddPicture = 55;

QLabel *makeSectionTitle()
{
    auto *title = new QLabel;
    title->setIndent(10);
    title->setFont(FaceText::systemFont(14));
    title->setAutoFillBackground(true);
    QPalette palette = title->palette();
    palette.setColor(QPalette::Window, kTitleGrey);
    title->setPalette(palette);
    return title;
}

} // namespace

StudentListView::StudentListView(QWidget *parent) : QWidget(parent) {}

StudentListView::~StudentListView() = default;

// The geometry is taken from the widget's current rect, so the widget must already have its size
// when this is called.
void StudentListView::loadContent()
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kListBackground);
    setPalette(palette);

    m_myTableView = new ListView(this);
    m_myTableView->setGeometry(rect());
    m_myTableView->setFrameShape(QFrame::NoFrame);
    m_myTableView->setAccessibleName(QStringLiteral("我的好友"));
    m_myTableView->viewport()->setAutoFillBackground(false);
    m_myTableView->setHeaderWidget(makeHeader());
    m_myTableView->viewport()->installEventFilter(this);
    m_myTableView->setDataSource(this);
    // Leaves room on the right for the index strip, which lies over the table.
    m_myTableView->setTrailingInset(SectionIndexStrip::kWidth);
    // Scrolling the friends puts the keyboard away.
    connect(m_myTableView->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { hideKeyboard(); });

    m_indexStrip = new SectionIndexStrip(this);
    // The strip sits below the header, along the right edge.
    m_indexStrip->setGeometry(width() - SectionIndexStrip::kWidth, kHeaderHeight, SectionIndexStrip::kWidth,
                              height() - kHeaderHeight);
    m_indexStrip->setTitles({});
    connect(m_indexStrip, &SectionIndexStrip::sectionTouched, this,
            [this](int section) { m_myTableView->scrollToRow(rowOfSection(section)); });
    requestList();
}

QWidget *StudentListView::makeHeader()
{
    auto *header = new QWidget;
    header->resize(width(), kHeaderHeight);
    m_search = new ContactSearchField(QStringLiteral("搜索添加好友"), kClass, SEARCH, header);
    // Teachers get only the search field, and m_addRow stays null for them.
    if (Session::isTeacher())
        return header;
    m_addRow = BaseButton::initBaseBtn(QString(), QString(), header);
    m_addRow->setGeometry(0, kAddRowTop, width(), kAddRowHeight);
    m_addRow->setAccessibleName(QStringLiteral("添加同学为好友"));
    m_addRow->setSignal(kClass, ADD);
    auto *picture = new QLabel(m_addRow);
    picture->setGeometry(10, 0, kAddPicture, kAddPicture);
    picture->setPixmap(ImageStore::pixmap(QStringLiteral("add_friends"), picture->size()));
    auto *label = BaseLabel::initLabel(QStringLiteral("添加同学为好友"), FaceText::systemFont(15), Qt::black,
                                       Qt::AlignLeft | Qt::AlignVCenter, m_addRow);
    label->setGeometry(10 + kAddPicture + 10, 0, 200, kAddRowHeight);
    // Clicks pass through the picture and the label to the button underneath.
    for (QWidget *child : {static_cast<QWidget *>(picture), static_cast<QWidget *>(label)})
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    return header;
}

void StudentListView::refresh()
{
    requestList();
}

void StudentListView::hideKeyboard()
{
    if (m_search)
        m_search->clearFocus();
}

void StudentListView::requestList()
{
    // Only the latest list counts: an earlier answer arriving late must not bring back an older list.
    if (m_listRequest)
        m_listRequest->cancel();
    // m_listRequest is a QPointer, so it turns null once the request object is gone, and the next
    // call then has nothing to cancel.
    m_listRequest = &SchoolRequest::authPost(this, kListPath, kListTag);
    m_listRequest->send();
}

void StudentListView::showSections(const ContactSections &sections)
{
    m_arrayStudent = sections;
    // Two sections, A with two friends and B with one, give five rows: (0,-1) (0,0) (0,1) (1,-1)
    // (1,0).
    m_rows.clear();
    for (int s = 0; s < m_arrayStudent.count(); ++s) {
        m_rows.append({s, -1});
        for (int i = 0; i < m_arrayStudent.sections().at(s).array.size(); ++i)
            m_rows.append({s, i});
    }
    if (m_indexStrip) {
        m_indexStrip->setTitles(m_arrayStudent.titles());
        // Raised so the strip stays above the table.
        m_indexStrip->raise();
    }
    if (m_myTableView)
        m_myTableView->reloadData();
}

int StudentListView::rowOfSection(int section) const
{
    // Linear search; -1 when no section has that number.
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).section == section && m_rows.at(row).index < 0)
            return row;
    }
    return -1;
}

ContactRecord StudentListView::contactAt(int row) const
{
    // Out-of-range and title rows give an empty record, which callers check with isEmpty.
    if (row < 0 || row >= m_rows.size() || m_rows.at(row).index < 0)
        return {};
    const Row &at = m_rows.at(row);
    return m_arrayStudent.sections().at(at.section).array.at(at.index);
}

int StudentListView::numberOfRows(ListView *)
{
    return int(m_rows.size());
}

int StudentListView::heightOfRow(ListView *, int row)
{
    return m_rows.at(row).index < 0 ? kSectionHeaderHeight : FriendContactCell::kHeight;
}

QString StudentListView::kindOfRow(ListView *, int row)
{
    // Titles and friend cells are separate kinds, so a reused widget is normally of the right
    // type; the casts below still fall back to a new one.
    return m_rows.at(row).index < 0 ? kTitleKind : kCellKind;
}

QWidget *StudentListView::widgetForRow(ListView *, int row, QWidget *reused)
{
    const Row &at = m_rows.at(row);
    if (at.index < 0) {
        auto *title = qobject_cast<QLabel *>(reused);
        if (!title)
            title = makeSectionTitle();
        title->setText(m_arrayStudent.sections().at(at.section).indexChar);
        return title;
    }
    auto *cell = qobject_cast<FriendContactCell *>(reused);
    if (!cell)
        cell = new FriendContactCell;
    cell->setDictContact(contactAt(row));
    cell->load();
    return cell;
}

// A letter's title is no stop for Up and Down.
bool StudentListView::isRowStop(ListView *, int row)
{
    return row >= 0 && row < m_rows.size() && m_rows.at(row).index >= 0;
}

QString StudentListView::deleteTitleOfRow(ListView *, int row)
{
    return contactAt(row).isEmpty() ? QString() : kDeleteTitle;
}

void StudentListView::commitDeleteRow(ListView *, int row)
{
    // Only sends the request: the row stays until the server's reply removes it.
    deleteRow(row);
}

void StudentListView::didSelectRow(ListView *, int row)
{
    const ContactRecord contact = contactAt(row);
    if (contact.isEmpty())
        return;
    SceneFactory::pushOnRoot(SceneNames::StudentHomePageBoard,
                             {{"dictUser", QVariant::fromValue<Record>(contact)}, {"type", int(ContactRecord::FriendPage)}});
}

void StudentListView::startSearch()
{
    // A blank field shows a tip instead of opening the search.
    if (m_search->isBlank()) {
        TipsCenter::instance().presentMessageTips(kSearchTip);
        return;
    }
    SceneFactory::pushOnRoot(SceneNames::SearchUserBoard, {{"isSearchTeacher", false}, {"strKey", m_search->text()}});
    hideKeyboard();
}

bool StudentListView::receiveUiSignal(const UiSignal &signal)
{
    // Signals from other classes are left to others, while every kClass signal counts as handled,
    // even one with an unknown name.
    if (signal.declaringClass() != kClass)
        return false;
    if (signal.name() == SEARCH)
        startSearch();
    else if (signal.name() == ADD)
        SceneFactory::pushOnRoot(SceneNames::StudentListBoard, {{"isSearchClassmate", true}});
    return true;
}

void StudentListView::deleteRow(int row)
{
    const ContactRecord contact = contactAt(row);
    if (contact.isEmpty())
        return;
    // The reply names the friend by the id it was sent with, so it removes that friend wherever the
    // list has put him by then.
    SchoolRequest::authPost(this, kDeletePath, kDeleteTag).param(QStringLiteral("delUserId"), contact.id()).send();
}

void StudentListView::handleRequest(HttpRequest &request)
{
    // Failed replies are silent, so a failed deletion leaves the friend in the list without a
    // message.
    const Reply reply = readReply(request, {TransportFailure::NetworkAlert, ServerFailure::Silent, true});
    if (!reply.isSuccess())
        return;
    if (reply.tag == kListTag) {
        showSections(ContactSections::fromUsers(reply.envelope.resultList()));
    } else if (reply.tag == kDeleteTag) {
        AlertPopup::showMessage(kDeletedText, QStringLiteral("确定"), QString(), this);
        // A copy is edited, and the list is redrawn only when the id sent with the request was
        // found.
        ContactSections sections = m_arrayStudent;
        if (sections.removeUser(request.field(QStringLiteral("delUserId"))))
            showSections(sections);
    }
}

QMenu *StudentListView::rowMenu() const
{
    return m_rowMenu;
}

void StudentListView::openRowMenu(int row, const QPoint &globalPos)
{
    if (contactAt(row).isEmpty())
        return;
    // Only one menu at a time. WA_DeleteOnClose also frees a menu once it closes, which turns the
    // QPointer null.
    if (m_rowMenu)
        m_rowMenu->deleteLater();
    m_rowMenu = new QMenu(this);
    m_rowMenu->setAttribute(Qt::WA_DeleteOnClose);
    // The id is captured rather than the row, because rows shift whenever the list is reread.
    const QString id = contactAt(row).id();
    QAction *remove = m_rowMenu->addAction(kDeleteTitle);
    // The list may have been reread while the menu was open: find the friend again by id.
    connect(remove, &QAction::triggered, this, [this, id] {
        for (int r = 0; r < m_rows.size(); ++r) {
            if (m_rows.at(r).index >= 0 && contactAt(r).id() == id) {
                deleteRow(r);
                return;
            }
        }
    });
    m_rowMenu->popup(globalPos);
}

bool StudentListView::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_myTableView)
        return QWidget::eventFilter(watched, event);
    if (watched == m_myTableView->viewport() && event->type() == QEvent::ContextMenu) {
        auto *menu = static_cast<QContextMenuEvent *>(event);
        QWidget *content = m_myTableView->contentView();
        // The click point is mapped from the viewport into the content view, and the row widget
        // under it gives the row.
        const int row = m_myTableView->rowOf(content->childAt(content->mapFrom(m_myTableView->viewport(), menu->pos())));
        // Title rows and empty space fall through to the default handling.
        if (!contactAt(row).isEmpty()) {
            // The row is selected and the event consumed so no other menu opens.
            m_myTableView->setCurrentRow(row);
            openRowMenu(row, menu->globalPos());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
