#pragma once

#include <QLineEdit>

class BaseButton;

// The search field of the contact pages and the search screen: a rounded picture behind the text,
// 15 points of inset on the left and the search button on the right, which sends the owner's SEARCH.
// Only that button starts a search.
class ContactSearchField : public QLineEdit
{
    Q_OBJECT
public:
    static constexpr int kLeft = 20;
    static constexpr int kTop = 7;
    static constexpr int kWidth = 280;
    static constexpr int kHeight = 40;
    static constexpr int kInset = 15;
    static constexpr int kButtonSize = 40;

    ContactSearchField(const QString &placeholder, const QString &declaringClass, const QString &searchSignal,
                       QWidget *parent = nullptr);

    BaseButton *searchButton() const { return m_searchButton; }
    // Whether the text holds nothing but spaces: such a search is refused with a tip.
    bool isBlank() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BaseButton *m_searchButton = nullptr;
};
