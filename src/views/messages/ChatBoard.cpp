#include "views/messages/ChatBoard.h"

#include "core/FaceText.h"
#include "data/messages/ChatDB.h"
#include "data/messages/MessageDB.h"
#include "data/messages/MessageRequest.h"
#include "platform/ClockAnimation.h"
#include "platform/GrowingTextView.h"
#include "platform/Logging.h"
#include "platform/NotificationCenter.h"
#include "platform/PhotoPicker.h"
#include "platform/SignalButton.h"
#include "platform/SoftKeyboard.h"
#include "platform/TipsCenter.h"
#include "views/messages/ChatCell.h"
#include "views/messages/ChatLineModel.h"
#include "widgets/BaseButton.h"
#include "widgets/LumoPhotoBrowser.h"
#include "widgets/PhotoSourceSheet.h"

#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>

namespace {

constexpr int kFaceWidth = 40;
constexpr int kPhotoWidth = 38;
constexpr int kSendWidth = 50;
constexpr int kInputMargin = 7;

} // namespace

ChatBoard::ChatBoard(QWidget *parent) : BaseBoard(parent)
{
    onEvent(CREATE_VIEWS, [this](const UiSignal &) { createViews(); });
    onEvent(WILL_APPEAR, [this](const UiSignal &) { willAppear(); });
    onEvent(DID_DISAPPEAR, [this](const UiSignal &) { didDisappear(); });
    onSignals(kClass, [this](const UiSignal &signal) {
        const QString &name = signal.name();
        if (name == FACE) {
            showFacePanel();
        } else if (name == PHOTO) {
            choosePhoto();
        } else if (name == CAMERA || name == LOCAL) {
            pick(name == CAMERA);
        } else if (name == SEND) {
            if (isFacePanelShown())
                hideFacePanel();
            hideKeyboard();
            sendMsg();
        }
    });
    onSignal(SignalTextView::kClass, SignalTextView::TEXT_CHANGED, [this](const UiSignal &) { updateSendButton(); });
}

ChatBoard::~ChatBoard()
{
    leavePoll();
}

int ChatBoard::usableHeight() const
{
    return screenSize().height() - kBarsHeight;
}

// Opening ---------------------------------------------------------------------------------------------

void ChatBoard::createViews()
{
    showNaviBar();
    loadContent();
    showBackBtn();
    MessageDB::sharedInstance()->updateFriendCountClear(m_dictFriend.id());
    NotificationCenter::instance().post(MessageRequest::kBadgeNotification);
    setTitle(m_dictFriend.nickName());
    registerWithPoll();
    SoftKeyboard::observe(this, [this](const QRect &endFrame) { keyboardMoved(endFrame); });
}

void ChatBoard::loadContent()
{
    const int width = screenSize().width();
    m_keyboardTop = usableHeight();

    m_lines = new ChatLineModel(this);
    m_cell = new ChatCell(m_lines, this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("myTableView"));
    m_list->setAccessibleName(QStringLiteral("聊天记录"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setModel(m_lines);
    m_list->setItemDelegate(m_cell);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The lines are laid out for the whole width, the student's own avatar at its right edge: a scroll
    // bar there would cover it. As in the other lists, wheel, drag and keys scroll.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setAttribute(Qt::WA_TranslucentBackground);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_list->viewport()->installEventFilter(this);
    m_list->setGeometry(0, 0, width, usableHeight() - kBarHeight);
    connect(m_lines, &ChatLineModel::pictureArrived, m_list->viewport(), qOverload<>(&QWidget::update));
    // Enter on a picture's row opens it, as a tap on the thumbnail does.
    connect(m_list, &QAbstractItemView::activated, this, [this](const QModelIndex &index) { showPhoto(index.row()); });

    m_imgToolBar = new QWidget(this);
    m_imgToolBar->setObjectName(QStringLiteral("imgToolBar"));
    m_imgToolBar->setAutoFillBackground(true);
    QPalette look = m_imgToolBar->palette();
    look.setColor(QPalette::Window, backgroundGrey());
    m_imgToolBar->setPalette(look);
    m_imgToolBar->setGeometry(0, usableHeight() - kBarHeight, width, kBarHeight);
    auto *hairline = new QWidget(m_imgToolBar);
    hairline->setObjectName(QStringLiteral("hairline"));
    hairline->setStyleSheet(QStringLiteral("background: #B4B4B4;"));
    hairline->setGeometry(0, 0, width, 1);

    m_btnFace = BaseButton::initBaseBtn(QStringLiteral("chat_face_btn"), QString(), m_imgToolBar);
    m_btnFace->setAccessibleName(QStringLiteral("表情"));
    m_btnFace->setGeometry(0, 0, kFaceWidth, kBarHeight);
    m_btnFace->setSignal(kClass, FACE);

    m_textView = new GrowingTextView(m_imgToolBar);
    m_textView->setObjectName(QStringLiteral("textView"));
    m_textView->setAccessibleName(QStringLiteral("消息"));
    m_textView->setFont(FaceText::systemFont(15));
    m_textView->setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; border: 0.5px solid #B4B4B4; }"));
    m_textView->setSideInsets(5, 5);
    // Return enters a line break: only the button sends.
    m_textView->setReturnKey(SignalTextView::ReturnKey::LineBreak);
    const int inputWidth = width - kFaceWidth - kPhotoWidth - kSendWidth;
    const int inputHeight = m_textView->heightForLines(kMinLines);
    m_textView->setGeometry(kFaceWidth, (kBarHeight - inputHeight) / 2, inputWidth, inputHeight);
    m_textView->setLineRange(kMinLines, kMaxLines);
    connect(m_textView, &GrowingTextView::heightWillChange, this, &ChatBoard::textViewWillChangeHeight);

    m_btnPhoto = BaseButton::initBaseBtn(QStringLiteral("chat_choose_img"), QString(), m_imgToolBar);
    m_btnPhoto->setAccessibleName(QStringLiteral("图片"));
    m_btnPhoto->setGeometry(kFaceWidth + inputWidth, 0, kPhotoWidth, kBarHeight);
    m_btnPhoto->setSignal(kClass, PHOTO);

    m_btnSend = new SignalButton(m_imgToolBar);
    m_btnSend->setTitle(QStringLiteral("发送"));
    m_btnSend->setFont(FaceText::systemFont(15));
    m_btnSend->setTitleColor(Qt::black);
    m_btnSend->setTitleColor(kSendGrey, SignalButton::State::Disabled);
    m_btnSend->setGeometry(width - kSendWidth, 0, kSendWidth, kBarHeight);
    m_btnSend->setSignal(kClass, SEND);
    m_btnSend->setEnabled(false);
    // Tab goes through the bar as it reads, left to right: the controls were made in that order.

    loadCache();
}

void ChatBoard::willAppear()
{
    showNaviBar();
    if (m_list)
        placeBar(isFacePanelShown() ? usableHeight() - kFacePanelHeight : usableHeight(), false);
    MessageRequest::sharedInstance()->setModel(true);
    // Each appearance, not only the first: after a picker or a pushed screen covered the chat, lines
    // must keep arriving and the open conversation must stay read.
    registerWithPoll();
}

void ChatBoard::didDisappear()
{
    MessageRequest::sharedInstance()->setModel(false);
    leavePoll();
}

void ChatBoard::registerWithPoll()
{
    MessageRequest::sharedInstance()->setChatBoard(this, [this] { loadCache(); });
}

void ChatBoard::leavePoll()
{
    MessageRequest *poll = MessageRequest::sharedInstance();
    if (poll->chatBoard() == this)
        poll->setChatBoard(nullptr);
}

// Lines -----------------------------------------------------------------------------------------------

void ChatBoard::loadCache()
{
    if (!m_lines)
        return;
    m_lines->setLines(ChatDB::sharedInstance()->queryFriendMessage(m_dictFriend.id()));
    // An empty chat has no last row to show.
    if (m_lines->rowCount() > 0)
        m_list->scrollToBottom();
}

void ChatBoard::showPhoto(int row)
{
    if (row < 0 || row >= m_lines->rowCount() || m_lines->row(row).contentType != 2)
        return;
    const ChatRow &line = m_lines->row(row);
    QRect thumbnail = ChatCell::thumbnailRect(line);
    thumbnail.translate(m_list->visualRect(m_lines->index(row)).topLeft());
    LumoPhoto photo;
    photo.setUrl(line.line.content());
    photo.setSrcRect(m_list->viewport(), thumbnail, m_lines->picture(ChatCell::thumbnailUrl(line.line.content())));
    // Over the window: the browser does not cover the chat as a screen would, so the chat stays the
    // poll's open chat.
    auto *browser = new LumoPhotoBrowser(this);
    browser->setCurrentPhotoIndex(0);
    browser->setPhotos({photo});
    browser->show();
}

bool ChatBoard::eventFilter(QObject *watched, QEvent *event)
{
    if (m_list && watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        hideKeyboard();
        if (isFacePanelShown())
            hideFacePanel();
        const QModelIndex index = m_list->indexAt(at);
        if (index.isValid()) {
            const QRect rowRect = m_list->visualRect(index);
            if (ChatCell::thumbnailRect(m_lines->row(index.row())).translated(rowRect.topLeft()).contains(at))
                showPhoto(index.row());
        }
    }
    return BaseBoard::eventFilter(watched, event);
}

// Input bar -------------------------------------------------------------------------------------------

void ChatBoard::hideKeyboard()
{
    // The send button too: it turns off as it sends, and the focus would fall to the picture button,
    // where the next Enter opens the photo sheet.
    if ((m_textView && m_textView->hasFocus()) || (m_btnSend && m_btnSend->hasFocus()))
        m_list->setFocus(Qt::OtherFocusReason);
}

void ChatBoard::updateSendButton()
{
    const QString text = m_textView->text();
    m_btnSend->setEnabled(!text.isEmpty() && !m_textsOnTheWay.contains(text));
}

void ChatBoard::textViewWillChangeHeight(int height)
{
    // The bar grows or shrinks upwards with the input; its bottom and its buttons' bottoms stay. A move
    // under way (the keyboard leaving as the text is sent) goes on from here with the new height.
    const int change = height - m_textView->height();
    QRect bar = m_imgToolBar->geometry();
    bar.setTop(bar.top() - change);
    m_imgToolBar->setGeometry(bar);
    for (SignalButton *button : {m_btnFace, m_btnPhoto, m_btnSend})
        button->move(button->x(), bar.height() - button->height());
    // The lines end where the bar begins, as the keyboard leaves them.
    m_list->resize(m_list->width(), bar.top());
}

void ChatBoard::keyboardMoved(const QRect &endFrame)
{
    // The keyboard's top in window coordinates, below the navigation bar in the screen's.
    m_keyboardTop = qMin(screenSize().height(), endFrame.top()) - kBarsHeight;
    int bottom = m_keyboardTop;
    // The face panel stays up when the keyboard comes: the bar keeps above whichever is higher.
    if (isFacePanelShown())
        bottom = qMin(bottom, usableHeight() - kFacePanelHeight);
    placeBar(bottom, true);
}

void ChatBoard::placeBar(int barBottom, bool animated)
{
    if (m_move)
        m_move->stop();
    const int from = m_imgToolBar->geometry().bottom() + 1;
    if (!animated || from == barBottom) {
        setBarBottom(barBottom);
        return;
    }
    // Only the bottom is animated: the height is the input's at each step, since the input may shrink
    // or grow while the bar moves.
    m_move = ClockAnimation::start(this, kKeyboardMoveMs, [this, from, barBottom](qreal progress) {
        setBarBottom(from + qRound((barBottom - from) * progress));
    });
}

void ChatBoard::setBarBottom(int barBottom)
{
    const int width = screenSize().width();
    const int height = m_imgToolBar->height();
    m_imgToolBar->setGeometry(0, barBottom - height, width, height);
    m_list->setGeometry(0, 0, width, barBottom - height);
}

// Faces -----------------------------------------------------------------------------------------------

void ChatBoard::showFacePanel()
{
    hideKeyboard();
    const QRect frame(0, usableHeight() - kFacePanelHeight, screenSize().width(), kFacePanelHeight);
    if (!m_facePanel) {
        m_facePanel = new FaceSelectView(this);
        m_facePanel->setObjectName(QStringLiteral("facePageCtrl"));
        m_facePanel->setGeometry(frame);
        m_facePanel->setMainCtrl(this);
        m_facePanel->loadContent();
    }
    m_facePanel->setGeometry(frame);
    m_facePanel->show();
    m_facePanel->raise();
    placeBar(frame.top(), false);
}

void ChatBoard::hideFacePanel()
{
    if (m_facePanel)
        m_facePanel->hide();
    placeBar(m_keyboardTop, false);
}

void ChatBoard::chooseFace(const QString &token)
{
    m_textView->setText(m_textView->text() + token);
    m_textView->moveCursor(QTextCursor::End);
    updateSendButton();
}

// Sending ---------------------------------------------------------------------------------------------

void ChatBoard::sendMsg()
{
    const QString text = m_textView->text();
    // A second press before the reply (a double click, a slow server) would send the same line twice.
    if (text.isEmpty() || m_textsOnTheWay.contains(text))
        return;
    m_textsOnTheWay.append(text);
    updateSendButton();
    MessageSender::sharedInstance()->sendText(m_dictFriend, text, this,
                                              [this](const MessageSender::Result &result) { replied(result); });
}

void ChatBoard::choosePhoto()
{
    PhotoSourceSheet::open(this, kClass, CAMERA, LOCAL);
}

void ChatBoard::pick(bool camera)
{
    PhotoSourceSheet::pick(camera, false, this, [this](const QImage &image) { sendPicture(image); });
}

void ChatBoard::sendPicture(const QImage &image)
{
    TipsCenter::instance().presentLoadingTips(kSendingTip);
    MessageSender::sharedInstance()->sendPicture(m_dictFriend, image, this,
                                                 [this](const MessageSender::Result &result) { replied(result); });
}

void ChatBoard::replied(const MessageSender::Result &result)
{
    if (result.tag == MessageSender::kTextTag) {
        m_textsOnTheWay.removeOne(result.sentText);
        updateSendButton();
    }
    if (result.outcome != MessageSender::Outcome::Filed)
        return;
    // What was typed meanwhile stays: the input is emptied only while it holds what was sent.
    if (result.tag == MessageSender::kTextTag && m_textView->text() == result.sentText) {
        m_textView->clear();
        updateSendButton();
    }
    m_lines->appendLine(ChatLine(Record(result.message)));
    // A sent picture is added below without scrolling there.
    if (result.tag == MessageSender::kTextTag)
        m_list->scrollToBottom();
}
