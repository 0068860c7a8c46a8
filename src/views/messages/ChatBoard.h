#pragma once

#include "core/ContactRecord.h"
#include "data/messages/MessageSender.h"
#include "widgets/BaseBoard.h"
#include "widgets/FaceSelectView.h"

#include <QColor>
#include <QPointer>
#include <QStringList>

class ChatCell;
class ChatLineModel;
class ClockAnimation;
class GrowingTextView;
class QListView;
class SignalButton;

// The one-to-one chat with a person: the lines exchanged with the partner, newest at the bottom, and
// the bar that sends text with faces and pictures. New lines come in through the message poll, which
// polls every 5 s while the chat shows and reloads it after each reply.
class ChatBoard : public BaseBoard, public FaceSelectOwner
{
    Q_OBJECT
    Q_PROPERTY(Record dictFriend READ dictFriend WRITE setDictFriend)
public:
    static inline const QString kClass = QStringLiteral("ChatBoard");
    static inline const QString FACE = QStringLiteral("FACE");
    static inline const QString PHOTO = QStringLiteral("PHOTO");
    static inline const QString CAMERA = QStringLiteral("CAMERA");
    static inline const QString LOCAL = QStringLiteral("LOCAL");
    static inline const QString SEND = QStringLiteral("SEND");
    static inline const QString kSendingTip = QStringLiteral("正在发送");

    static constexpr int kBarsHeight = 64;
    static constexpr int kBarHeight = 50;
    static constexpr int kFacePanelHeight = 160;
    static constexpr int kKeyboardMoveMs = 100;
    static constexpr int kMinLines = 1;
    static constexpr int kMaxLines = 6;
    static inline const QColor kSendGrey{194, 194, 194};

    explicit ChatBoard(QWidget *parent = nullptr);
    ~ChatBoard() override;

    void setDictFriend(const Record &person) { m_dictFriend = ContactRecord(person); }
    Record dictFriend() const { return m_dictFriend; }

    // Rereads the partner's lines from the chat-line store and shows the newest.
    void loadCache();
    // Sends the input's text.
    void sendMsg();
    // Opens the photo browser on the picture of a row.
    void showPhoto(int row);

    void chooseFace(const QString &token) override;
    // The chat's face panel has no delete key of its own: its place shows the picture and does nothing.
    void delFace() override {}

    QListView *listView() const { return m_list; }
    ChatLineModel *lines() const { return m_lines; }
    GrowingTextView *textView() const { return m_textView; }
    SignalButton *btnSend() const { return m_btnSend; }
    SignalButton *btnFace() const { return m_btnFace; }
    SignalButton *btnPhoto() const { return m_btnPhoto; }
    QWidget *imgToolBar() const { return m_imgToolBar; }
    FaceSelectView *facePanel() const { return m_facePanel; }
    bool isFacePanelShown() const { return m_facePanel && m_facePanel->isVisible(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int usableHeight() const;
    void createViews();
    void loadContent();
    void willAppear();
    void didDisappear();
    void registerWithPoll();
    void leavePoll();
    void showFacePanel();
    void hideFacePanel();
    void hideKeyboard();
    void keyboardMoved(const QRect &endFrame);
    void placeBar(int barBottom, bool animated);
    void setBarBottom(int barBottom);
    void updateSendButton();
    void textViewWillChangeHeight(int height);
    void choosePhoto();
    void pick(bool camera);
    void sendPicture(const QImage &image);
    void replied(const MessageSender::Result &result);

    ContactRecord m_dictFriend;
    QListView *m_list = nullptr;
    ChatLineModel *m_lines = nullptr;
    ChatCell *m_cell = nullptr;
    QWidget *m_imgToolBar = nullptr;
    SignalButton *m_btnFace = nullptr;
    GrowingTextView *m_textView = nullptr;
    SignalButton *m_btnPhoto = nullptr;
    SignalButton *m_btnSend = nullptr;
    FaceSelectView *m_facePanel = nullptr;
    QPointer<ClockAnimation> m_move;
    QStringList m_textsOnTheWay;   // sent, not yet answered
    int m_keyboardTop = 0;   // where the keyboard begins, in the screen's coordinates
};
