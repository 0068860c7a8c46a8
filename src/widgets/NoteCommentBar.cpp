/*
 * A comment input bar, kHeight tall, kept hidden at the bottom of a screen with a face button, a
 * text field and a send button whose signals carry the screen's class name. present() shows it,
 * notes the control that had focus and starts watching every mouse press in the application. A
 * press on the screen outside the bar and the picker sends HIDE to the screen.
 * placeAboveKeyboard() and showFaces() slide the bar with moveTo() so it rests on the keyboard or
 * on the face picker, which is made on first use. dismiss() hides both, stops the watch and can
 * hand focus back.
 */
#include "widgets/NoteCommentBar.h"

#include "core/FaceText.h"
#include "platform/ClockAnimation.h"
#include "platform/PlatformShared.h"
#include "platform/SignalTextView.h"
#include "platform/UiSignal.h"
#include "widgets/BaseBoard.h"
#include "widgets/BaseButton.h"
#include "widgets/FaceSelectView.h"

#include <QApplication>
#include <QMouseEvent>

NoteCommentBar::NoteCommentBar(QWidget *screen, const QString &screenClass, int bottomY, QWidget *facesParent)
    : QWidget(screen), m_screen(screen), m_facesParent(facesParent), m_screenClass(screenClass), m_bottomY(bottomY)
{
    // The bar's bottom edge sits at bottomY.
    setGeometry(0, bottomY - kHeight, screen->width(), kHeight);
    setAutoFillBackground(true);
    QPalette look = palette();
    look.setColor(QPalette::Window, BaseBoard::backgroundGrey());
    setPalette(look);

    m_face = BaseButton::initBaseBtn(QStringLiteral("face"), QString(), this);
    m_face->setGeometry(0, 0, 50, 50);
    m_face->setAccessibleName(QStringLiteral("表情"));
    m_face->setSignal(screenClass, QStringLiteral("FACE"));

    m_field = new SignalTextView(this);
    m_field->setGeometry(50, 10, 180, 30);
    m_field->setPlaceholderText(kPlaceholder);
    m_field->setAccessibleName(kPlaceholder);
    m_field->setFont(FaceText::systemFont(14));
    m_field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_field->setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; border: 0.5px solid #B4B4B4; }"));

    m_send = BaseButton::initBaseBtn(QStringLiteral("btn_send"), QStringLiteral("btn_send_pre"),
                                     QStringLiteral("发表"), Qt::black, FaceText::systemFont(15), this);
    m_send->setGeometry(240, 10, 70, 30);
    m_send->setSignal(screenClass, QStringLiteral("SEND_COMMENT"));

    setTabOrder(m_face, m_field);
    setTabOrder(m_field, m_send);
    // Stays hidden until present().
    hide();
}

NoteCommentBar::~NoteCommentBar()
{
    // The application-wide watch ends before the bar goes.
    watchTaps(false);
    // A picker that lies outside the screen would outlive the owner it calls.
    if (m_facesParent)
        delete m_faceChooseView.data();
}

void NoteCommentBar::present(OpenText text)
{
    // Focus already in the bar or picker is not recorded, so a second present() keeps the control
    // the bar was first opened from.
    QWidget *focus = QApplication::focusWidget();
    if (focus && !holdsFocus(focus))
        m_openedFrom = focus;
    // Any other OpenText value keeps the draft.
    if (text == OpenText::Emptied)
        m_field->clear();
    if (m_faceChooseView)
        m_faceChooseView->hide();
    // Jumps back to the resting place without animation, undoing any earlier slide.
    move(0, m_bottomY - kHeight);
    show();
    raise();
    watchTaps(true);
    m_field->setFocus(Qt::OtherFocusReason);
}

void NoteCommentBar::placeAboveKeyboard(const QRect &endFrame, int screenHeight, int barsHeight)
{
    // A hidden bar ignores keyboard moves.
    if (!isVisible())
        return;
    // A keyboard frame below the screen is clamped: with a screen 568 high and a frame starting at
    // 600, the bar rests on 568, less its own height and barsHeight.
    int restOn = std::min(endFrame.y(), screenHeight);
    // A keyboard lower than the face picker leaves it in sight (here the keyboard takes no room at
    // all): the bar stays on the picker rather than dropping behind it from under the pointer that
    // has just clicked into the input.
    if (m_faceChooseView && m_faceChooseView->isVisible())
        restOn = std::min(restOn, m_faceChooseView->mapTo(window(), QPoint()).y());
    moveTo(restOn - kHeight - barsHeight);
}

void NoteCommentBar::showFaces(FaceSelectOwner *owner)
{
    if (!m_faceChooseView) {
        if (m_facesParent) {
            m_faceChooseView = new FaceSelectView(m_facesParent);
            m_faceChooseView->setGeometry(0, m_facesParent->height() - kFacePickerHeight, m_facesParent->width(),
                                          kFacePickerHeight);
        } else {
            m_faceChooseView = new FaceSelectView(m_screen);
            m_faceChooseView->setGeometry(0, m_bottomY - kFacePickerHeight, m_screen->width(), kFacePickerHeight);
        }
        // The owner is set only when the picker is made; a later call with another owner keeps the
        // first.
        m_faceChooseView->setMainCtrl(owner);
        m_faceChooseView->loadContent();
    }
    m_field->clearFocus();
    m_faceChooseView->show();
    m_faceChooseView->raise();
    // The picker's parent may differ from the screen, so its top is mapped through global
    // coordinates into the screen's.
    const QPoint pickerTop = m_faceChooseView->parentWidget()->mapToGlobal(m_faceChooseView->pos());
    moveTo(m_screen->mapFromGlobal(pickerTop).y() - kHeight);
    // Focus stays inside the bar, so dismiss() counts it as the bar's.
    m_face->setFocus(Qt::OtherFocusReason);
}

bool NoteCommentBar::holdsFocus(const QWidget *focus) const
{
    // Covers the bar, the picker and anything inside either; null counts as outside.
    return focus && (focus == this || isAncestorOf(focus)
                     || (m_faceChooseView && (focus == m_faceChooseView || m_faceChooseView->isAncestorOf(focus))));
}

void NoteCommentBar::dismiss()
{
    // Without a control to go back to, the keyboard would be nowhere: Tab would start over at the top.
    const bool hadFocus = holdsFocus(QApplication::focusWidget());
    // hadFocus must be read before the field gives up focus.
    m_field->clearFocus();
    if (m_faceChooseView)
        m_faceChooseView->hide();
    hide();
    watchTaps(false);
    const QWidget *focus = QApplication::focusWidget();
    // A control the user has since focused elsewhere keeps focus; the opener gets it back only if
    // it can still take it.
    if ((hadFocus || !focus || holdsFocus(focus)) && m_openedFrom && m_openedFrom->isVisible()
        && m_openedFrom->isEnabled())
        m_openedFrom->setFocus(Qt::OtherFocusReason);
}

void NoteCommentBar::moveTo(int y)
{
    const QPoint from = pos();
    const QPoint to(0, y);
    // No animation starts for a move to where the bar already is.
    if (from == to)
        return;
    const QPointer<NoteCommentBar> bar = this;
    // From y 400 to y 200, progress 0.25 puts the bar at y 350; once the bar is gone, the steps do
    // nothing.
    ClockAnimation::start(this, kMoveMs, [bar, from, to](qreal progress) {
        if (bar)
            bar->move(from + (to - from) * progress);
    });
}

void NoteCommentBar::watchTaps(bool on)
{
    // Repeated calls with the same state neither install the filter twice nor remove it twice.
    if (on == m_watching)
        return;
    m_watching = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

KELVARO_CASTS_FOREIGN_OBJECTS bool NoteCommentBar::eventFilter(QObject *watched, QEvent *event)
{
    // A tap anywhere else on the screen puts the bar away, as a tap beside a keyboard does.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        // Presses outside the screen, as in another window, are ignored.
        const bool onScreen = m_screen->isAncestorOf(widget) || widget == m_screen;
        const bool onBar = widget == this || isAncestorOf(widget);
        const bool onFaces = m_faceChooseView && (widget == m_faceChooseView || m_faceChooseView->isAncestorOf(widget));
        if (onScreen && !onBar && !onFaces)
            UiSignal::send(m_screen, m_screenClass, QStringLiteral("HIDE"));
    }
    // The filter only looks: every event still goes on to its target.
    return QWidget::eventFilter(watched, event);
}
