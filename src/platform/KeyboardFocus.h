#pragma once

#include <QRgb>

class QEvent;
class QWidget;

// Whether the focus frame shows. A control draws it only while the user moves through the window by
// keyboard, or when it takes typed text (the caret says where the typing goes): a frame left on a
// control the user never reached by Tab (the first control of a screen that has just come to the
// front, a tab button after a click elsewhere) reads as a selection that is not there.
//
// The window's Qt::WA_KeyboardFocusChange attribute, which Qt's styles read too, carries the mode:
// Qt sets it when a Tab, Shift+Tab or shortcut the user pressed moves the focus, and so does a key
// that moves through a list or the window (arrows, Home, End, pages) outside an input; a mouse press
// in the window, or the focus given by a click, clears it. The focus moved by the program in between
// (a screen's first control after a push, the next control when the focused one hides) keeps the
// mode of the action that led to it.
namespace KeyboardFocus {

// The frame's green, a shade darker than the controls' own so it shows on a selected one.
inline constexpr QRgb kFrameRgb = 0xff3aa428;

// Starts keeping the mode: installs the application's input rules (InputRules::install()).
void install();

// Called by the application's input filter for each event a widget receives.
void see(QWidget *widget, QEvent *event);

// Whether widget, if it has the focus, draws its focus frame now.
bool showsFrame(const QWidget *widget);

// For a control whose looks draw no focus frame of their own (a flat push button, a document's page):
// the frame is laid inside its edge whenever showsFrame() says so. Once per control; the frame goes
// with it.
void frameOver(QWidget *control);

} // namespace KeyboardFocus
