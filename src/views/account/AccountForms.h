#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class BaseButton;
class QLabel;
class QLineEdit;
class QWidget;
class TextLabel;

// The pieces that the sign-in, registration, recovery and appeal screens are built from.
namespace AccountForms {

// Leading and trailing spaces and tabs removed. Line breaks stay: the checks of these screens treat
// a reason of several lines as written.
QString trimBlanks(const QString &text);
// The tip that refuses a new password and its confirmation (both trimmed), in the order the screens
// check them; empty when the two are filled in and agree.
QString newPasswordRefusal(const QString &password, const QString &confirm);
// An input's text as a request sends it: an empty input is sent as an empty field, never left out.
QString typed(const QString &text);

// A one-line input with a thin grey rounded border; `leftMargin` points of blank before the text.
QLineEdit *borderedInput(QWidget *parent, const QRect &frame, int leftMargin);
// A one-line input drawn on a picture, which carries its own label; the text starts after it.
QLineEdit *pictureInput(QWidget *parent, const QRect &frame, const QString &background, int leftMargin);
// A picture inside the input at its left or right edge; the text keeps clear of it.
void setLeftView(QLineEdit *input, const QString &image, int width);
void setRightView(QLineEdit *input, const QString &image, int width);

// The screens' wide button: the picture "btn1" behind a white 24-point title.
BaseButton *bigButton(QWidget *parent, const QString &title, const QRect &frame, const QString &declaringClass,
                      const QString &signal);
// A text label in the system font of that size.
TextLabel *label(QWidget *parent, const QString &text, int fontSize, const QColor &color, Qt::Alignment alignment,
                 const QRect &frame);
// A picture that only shows.
QLabel *picture(QWidget *parent, const QString &image, const QRect &frame);

} // namespace AccountForms
