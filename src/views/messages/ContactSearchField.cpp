#include "views/messages/ContactSearchField.h"

#include "core/BlankText.h"
#include "core/FaceText.h"
#include "platform/ImageStore.h"
#include "widgets/BaseButton.h"

#include <QPainter>

ContactSearchField::ContactSearchField(const QString &placeholder, const QString &declaringClass,
                                       const QString &searchSignal, QWidget *parent)
    : QLineEdit(parent)
{
    setGeometry(kLeft, kTop, kWidth, kHeight);
    setFont(FaceText::systemFont(14));
    setPlaceholderText(placeholder);
    setAccessibleName(placeholder);
    setFrame(false);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    setTextMargins(kInset, 0, kButtonSize, 0);

    m_searchButton = BaseButton::initBaseBtn(QStringLiteral("search_icon"), QString(), this);
    m_searchButton->setGeometry(kWidth - kButtonSize, 0, kButtonSize, kButtonSize);
    m_searchButton->setAccessibleName(QStringLiteral("搜索"));
    m_searchButton->setCursor(Qt::ArrowCursor);
    // A click leaves the focus in the field: had the button kept it, the letters typed next would still
    // reach the field (its parent) and Enter would press the button, a search the user never asked for.
    // The keyboard reaches it by Tab.
    m_searchButton->setFocusPolicy(Qt::TabFocus);
    m_searchButton->setSignal(declaringClass, searchSignal);
}

bool ContactSearchField::isBlank() const
{
    return BlankText::trimSpaceSeparators(text()).isEmpty();
}

void ContactSearchField::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.drawPixmap(rect(), ImageStore::pixmap(QStringLiteral("search_bg"), size()));
    }
    QLineEdit::paintEvent(event);
}
