#include "widgets/StandInBoard.h"

#include <QLabel>
#include <QVBoxLayout>

StandInBoard::StandInBoard(const QString &title, Kind kind, QWidget *parent)
    : BaseBoard(parent), m_title(title), m_kind(kind)
{
    onEvent(CREATE_VIEWS, [this](const UiSignal &) {
        showNaviBar();
        setTitle(m_title);
        if (m_kind == TabRoot)
            showMenuBtn();
        else
            showBackBtn();
        auto *layout = new QVBoxLayout(this);
        auto *label = new QLabel(QStringLiteral("%1\n即将开放").arg(m_title), this);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("color: rgb(150, 150, 150); font-size: 16px;"));
        layout->addWidget(label);
    });
    // Tab roots take the menu away when they leave, as every tab root must.
    onEvent(WILL_DISAPPEAR, [this](const UiSignal &) { removePopupView(); });
}
