#pragma once

#include <QPointer>
#include <QWidget>

class BaseButton;
class FaceSelectOwner;
class FaceSelectView;
class SignalTextView;

// The comment bar of the screens and lists that take comments: the face button, the input and the
// send button, with the face picker that stands in for the keyboard. The screen (or view) makes it on
// first use and reacts to its signals (the screen's FACE and SEND_COMMENT). A comment may span lines:
// Enter in the input breaks the line, and only the send button sends. The bar sits above the keyboard
// or the face picker; while it shows, a tap elsewhere on the screen sends the screen's HIDE, which a
// screen may leave untaken.
class NoteCommentBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 50;
    static constexpr int kFacePickerHeight = 160;
    static constexpr int kMoveMs = 100;
    static inline const QString kPlaceholder = QStringLiteral("我也来说一句");

    // screen: the view the bar lies in, bottomY: the bottom of its visible area. facesParent: the view
    // whose bottom the face picker lies at, when not the screen (a tab's page is shorter than the
    // window, and the picker covers the tab bar as the keyboard does).
    NoteCommentBar(QWidget *screen, const QString &screenClass, int bottomY, QWidget *facesParent = nullptr);
    ~NoteCommentBar() override;

    SignalTextView *field() const { return m_field; }
    BaseButton *faceButton() const { return m_face; }
    BaseButton *sendButton() const { return m_send; }
    // Made on first showFaces().
    FaceSelectView *faceChooseView() const { return m_faceChooseView; }

    // What the input holds when the bar opens: emptied, or the text left from the last time (a comment
    // that failed to go is still there to send again).
    enum class OpenText { Emptied, Kept };

    // At the bottom, with the keyboard in the input.
    void present(OpenText text);
    // The keyboard's end frame in window coordinates: the bar moves on top of it, or of the face
    // picker while that shows higher up.
    void placeAboveKeyboard(const QRect &endFrame, int screenHeight, int barsHeight);
    // The face picker in place of the keyboard, the bar on top of it.
    void showFaces(FaceSelectOwner *owner);
    // Keyboard, face picker and bar away; the text stays. The focus goes back to the control that had
    // it when the bar opened (the row's 评论), when the bar held it and that control still shows.
    void dismiss();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void moveTo(int y);
    void watchTaps(bool on);
    bool holdsFocus(const QWidget *focus) const;

    QWidget *m_screen;
    QPointer<QWidget> m_facesParent;
    QString m_screenClass;
    int m_bottomY;
    BaseButton *m_face;
    SignalTextView *m_field;
    BaseButton *m_send;
    QPointer<FaceSelectView> m_faceChooseView;
    QPointer<QWidget> m_openedFrom;
    bool m_watching = false;
};
