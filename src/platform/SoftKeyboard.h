#pragma once

#include <QObject>
#include <QRect>
#include <QString>

#include <functional>

// A desktop has no keyboard on the screen, but screens place their input bars as if one slid up: an
// input that takes the focus posts kWillShow, and focus leaving the inputs posts kWillHide, each
// with the keyboard's end frame in window coordinates under kEndFrame: a keyboard of height 0 along
// the window's bottom edge, so a bar placed above it sits at the bottom.
//
// That keyboard covers nothing, so no screen lifts or scrolls a form by a fixed amount to keep a
// field clear of it: the form would jump away under the pointer that has just clicked into it.
namespace SoftKeyboard {

inline const QString kWillShow = QStringLiteral("keyboardWillShow");
inline const QString kWillHide = QStringLiteral("keyboardWillHide");
inline const QString kEndFrame = QStringLiteral("endFrame");

// Starts watching the focus (once; later calls do nothing). Needs the application object.
void install();

// Installs the watch and adds observer to both notices; the handler gets the end frame. The
// observer hears nothing once it is destroyed.
void observe(QObject *observer, std::function<void(const QRect &endFrame)> handler);

// Whether the widget takes typed text: an editable line, plain-text or rich-text input.
bool isTextInput(const QObject *widget);

} // namespace SoftKeyboard
