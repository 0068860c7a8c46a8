#pragma once

#include "platform/Screen.h"

#include <QPointer>

class ListView;
class QTableView;

// The base of every ...Board screen: the common navigation-bar look, the back button that pops, the
// menu button of the five tab roots with the user menu it opens, and the dismissal of busy tips.
class BaseBoard : public Screen
{
    Q_OBJECT
public:
    static inline const QString kClass = QStringLiteral("BaseBoard");
    static inline const QString HIDE_POPUP = QStringLiteral("HIDE_POPUP");
    static inline const QString PANEL = QStringLiteral("PANEL");
    static inline const QString MY_INFO = QStringLiteral("MY_INFO");
    static inline const QString MY_CHECKIN = QStringLiteral("MY_CHECKIN");
    static inline const QString MY_NOTE = QStringLiteral("MY_NOTE");
    static inline const QString SETTING = QStringLiteral("SETTING");
    static inline const QString MY_CENTER = QStringLiteral("MY_CENTER");

    static QColor backgroundGrey() { return QColor::fromRgbF(0.949, 0.949, 0.949); }

    explicit BaseBoard(QWidget *parent = nullptr);

    void showNaviBar();
    void showBackBtn();
    void showMenuBtn();
    void closeAnimating();

    QWidget *popupView() const { return m_popupView; }
    void removePopupView();

protected:
    ListView *m_myScrollView = nullptr;
    QTableView *m_myTableView = nullptr;

private:
    void openUserMenu();
    void handleMenuSignal(const UiSignal &signal);

    QPointer<QWidget> m_popupView;
};
