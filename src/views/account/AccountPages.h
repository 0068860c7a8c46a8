#pragma once

#include <QString>

class Screen;

// What the settings, profile and credits pages do alike on their stack.
namespace AccountPages {

// Pushes `next`, animated, onto the stack that holds `from`; without a stack it is thrown away.
void push(Screen *from, Screen *next);
// Takes `page` off its stack, animated.
void pop(Screen *page);
// Brings the stack's navigation bar back, animated: the tab screens below hide it.
void showBar(Screen *page);
// The bar of the plain credits pages (not built on the common screen base): the app's bar look, the
// title and a back button that pops the page.
void setUpPlainBar(Screen *page, const QString &title);

} // namespace AccountPages
