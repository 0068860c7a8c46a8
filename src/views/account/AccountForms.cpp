/*
 * Builds the widgets and small text helpers shared by the account screens. borderedInput styles a
 * QLineEdit directly. pictureInput lays a borderless, transparent one over a picture label so that
 * the picture shows through. setLeftView and setRightView then overlay an icon at one edge and set
 * the matching text margin so the text keeps clear of it. Labels, buttons and pictures are created
 * in the parent at a fixed frame.
 */
#include "views/account/AccountForms.h"

#include "core/BlankText.h"
#include "platform/ImageStore.h"
#include "widgets/BaseButton.h"
#include "widgets/BaseLabel.h"
#include "widgets/UiConstants.h"

#include <QLabel>
#include <QLineEdit>

namespace AccountForms {

namespace {

using UiConstants::systemFont;

QLabel *edgePicture(QLineEdit *input, const QString &image, int width)
{
    auto *view = new QLabel(input);
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->setAlignment(Qt::AlignCenter);
    // The image is a square no larger than the width or the input's height, e.g. width 40 on an
    // input 30 high gives a 30×30 image centred in a 40×30 label, so the input's height must
    // already be set.
    const int side = qMin(width, input->height());
    view->setPixmap(ImageStore::pixmap(image, QSize(side, side)));
    view->resize(width, input->height());
    return view;
}

} // namespace

QString trimBlanks(const QString &text)
{
    return BlankText::trimSpacesAndTabs(text);
}

QString newPasswordRefusal(const QString &password, const QString &confirm)
{
    // The checks run in this order and only the first failure is reported: both fields empty gives
    // the new-password tip.
    if (password.isEmpty())
        return QStringLiteral("请输入新密码");
    if (confirm.isEmpty())
        return QStringLiteral("请输入确认密码");
    if (password != confirm)
        return QStringLiteral("两次密码输入不一致");
    return QString();
}

QString typed(const QString &text)
{
    // A null text becomes an empty, non-null string; any non-null text, empty or not, passes
    // unchanged.
    return text.isNull() ? QStringLiteral("") : text;
}

QLineEdit *borderedInput(QWidget *parent, const QRect &frame, int leftMargin)
{
    auto *input = new QLineEdit(parent);
    input->setGeometry(frame);
    input->setFont(systemFont(14));
    input->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    input->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: black;"
                                        " border: 1px solid rgb(190, 190, 190); border-radius: 3px; }"));
    input->setTextMargins(leftMargin, 0, 0, 0);
    return input;
}

QLineEdit *pictureInput(QWidget *parent, const QRect &frame, const QString &background, int leftMargin)
{
    QLabel *back = picture(parent, background, frame);
    // picture() makes its label transparent to mouse events, which also withholds them from its
    // children; this is undone so that the input inside can be clicked.
    back->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    auto *input = new QLineEdit(back);
    // The input fills the picture and is its child, so it moves and goes away with it.
    input->setGeometry(back->rect());
    input->setFrame(false);
    input->setFont(systemFont(15));
    input->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    input->setClearButtonEnabled(true);
    input->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: black; border: none; }"));
    input->setTextMargins(leftMargin, 0, 0, 0);
    return input;
}

void setLeftView(QLineEdit *input, const QString &image, int width)
{
    QLabel *view = edgePicture(input, image, width);
    view->move(0, 0);
    const QMargins margins = input->textMargins();
    // The left margin becomes the view's width, replacing any margin set earlier rather than
    // adding to it.
    input->setTextMargins(width, margins.top(), margins.right(), margins.bottom());
}

void setRightView(QLineEdit *input, const QString &image, int width)
{
    QLabel *view = edgePicture(input, image, width);
    // Placed by the input's present width, e.g. 300 wide with width 40 puts the picture at x 260,
    // so the input must be sized first.
    view->move(input->width() - width, 0);
    const QMargins margins = input->textMargins();
    input->setTextMargins(margins.left(), margins.top(), width, margins.bottom());
}

BaseButton *bigButton(QWidget *parent, const QString &title, const QRect &frame, const QString &declaringClass,
                      const QString &signal)
{
    BaseButton *button =
        BaseButton::initBaseBtn(QStringLiteral("btn1"), QString(), title, Qt::white, systemFont(24), parent);
    button->setGeometry(frame);
    // Pressing the button sends `signal` under `declaringClass`, the pair a screen listens for.
    button->setSignal(declaringClass, signal);
    return button;
}

TextLabel *label(QWidget *parent, const QString &text, int fontSize, const QColor &color, Qt::Alignment alignment,
                 const QRect &frame)
{
    TextLabel *label = BaseLabel::initLabel(text, systemFont(fontSize), color, alignment, parent);
    label->setGeometry(frame);
    return label;
}

QLabel *picture(QWidget *parent, const QString &image, const QRect &frame)
{
    auto *view = new QLabel(parent);
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->setGeometry(frame);
    // The image is scaled to the frame's size.
    view->setPixmap(ImageStore::pixmap(image, frame.size()));
    return view;
}

} // namespace AccountForms
