/*
 * Keeps a window-sized overlay that shows either a centred progress ring or a centred failure
 * label, never both: showLoading deletes the label, showFailure deletes the ring, and setProgress
 * deletes the ring once progress reaches 1. Both children are held through QPointer, so after
 * deletion the accessors return nullptr and the next show call makes a new one. Whenever the
 * parent, position or size changes, the geometry snaps back to the window's size and the children
 * are centred again.
 */
#include "widgets/LumoPhotoLoadingView.h"

#include "widgets/LumoPhotoProgressView.h"

#include <QEvent>
#include <QLabel>

namespace {
constexpr int kFailureLabelHeight = 44;
// The size used when the view has no parent window.
constexpr QSize kPhoneScreen(320, 568);
}

LumoPhotoLoadingView::LumoPhotoLoadingView(QWidget *parent) : QWidget(parent)
{
    setGeometry(screenBounds());
}

QRect LumoPhotoLoadingView::screenBounds() const
{
    // A widget without a parent is its own window, so the window is only consulted once there is a
    // parent.
    const QWidget *screen = parentWidget() ? window() : nullptr;
    return QRect(QPoint(0, 0), screen ? screen->size() : kPhoneScreen);
}

bool LumoPhotoLoadingView::event(QEvent *event)
{
    // The base class handles the event first, so the geometry compared below is the one after the
    // change.
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Move:
    case QEvent::Resize:
        // Setting geometry posts further Move and Resize events; the inequality check ends that
        // loop once the frame matches.
        if (geometry() != screenBounds())
            setGeometry(screenBounds());
        break;
    default:
        break;
    }
    return handled;
}

void LumoPhotoLoadingView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

void LumoPhotoLoadingView::placeChildren()
{
    if (m_progressView)
        m_progressView->setGeometry((width() - kRingSize) / 2, (height() - kRingSize) / 2, kRingSize, kRingSize);
    if (m_failureLabel)
        m_failureLabel->setGeometry(0, (height() - kFailureLabelHeight) / 2, width(), kFailureLabelHeight);
}

void LumoPhotoLoadingView::showLoading()
{
    delete m_failureLabel;
    if (!m_progressView)
        m_progressView = new LumoPhotoProgressView(this);
    // A page is reused for the next picture: its ring starts again from nothing.
    setProgress(kStartProgress);
    placeChildren();
    m_progressView->show();
}

void LumoPhotoLoadingView::setProgress(float progress)
{
    m_progress = progress;
    if (!m_progressView)
        return;
    m_progressView->setProgress(progress);
    // Progress of 1 or more removes the ring; the QPointer then reads nullptr.
    if (progress >= 1)
        delete m_progressView;
}

void LumoPhotoLoadingView::showFailure()
{
    delete m_progressView;
    if (!m_failureLabel) {
        m_failureLabel = new QLabel(kFailureText, this);
        QFont font = m_failureLabel->font();
        font.setPixelSize(20);
        font.setBold(true);
        m_failureLabel->setFont(font);
        m_failureLabel->setAlignment(Qt::AlignCenter);
        m_failureLabel->setTextFormat(Qt::PlainText);
        m_failureLabel->setStyleSheet(QStringLiteral("QLabel { color: white; background: transparent; }"));
    }
    placeChildren();
    m_failureLabel->show();
}

LumoPhotoProgressView *LumoPhotoLoadingView::progressView() const
{
    return m_progressView;
}

QLabel *LumoPhotoLoadingView::failureLabel() const
{
    return m_failureLabel;
}
