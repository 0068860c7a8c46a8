#pragma once

#include <QString>

class BaseButton;
class ListView;
class QWidget;

// The row of the settings pages: a 300 x 60 button at x 10 on the pictures "setting_btn" and
// "setting_btn_pre", with its title on the left and, for a row that opens a page, an arrow at its
// right end.
namespace SettingRow {

constexpr int kHeight = 60;

BaseButton *make(QWidget *parent, int top, const QString &title, bool withArrow);
// The page's scroll area that the rows lie on: as large as the page and showing the page's grey.
ListView *scrollArea(QWidget *page);

} // namespace SettingRow
