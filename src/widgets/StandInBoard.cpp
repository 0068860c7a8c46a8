/*
 * Builds the placeholder screen when the board sends CREATE_VIEWS. It shows a navigation bar with
 * the title and, by kind, a menu or back button (Held gets neither), and one centred grey label.
 * setDetail stores the text first and writes the label only once it exists, so a detail set before
 * the views are made is applied when they are.
 */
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
        else if (m_kind == Pushed)
            showBackBtn();
        auto *layout = new QVBoxLayout(this);
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("standInText"));
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("color: rgb(150, 150, 150); font-size: 16px;"));
        layout->addWidget(label);
        setDetail(m_detail);
    });
    // Tab roots take the menu away when they leave, as every tab root must.
    onEvent(WILL_DISAPPEAR, [this](const UiSignal &) { removePopupView(); });
}

void StandInBoard::setDetail(const QString &detail)
{
    m_detail = detail;
    auto *label = findChild<QLabel *>(QStringLiteral("standInText"));
    if (!label)
        return;
    // The detail becomes a third line only when it is not empty.
    QString text = QStringLiteral("%1\n即将开放").arg(m_title);
    if (!detail.isEmpty())
        text += u'\n' + detail;
    label->setText(text);
}
