#pragma once

#include "platform/Record.h"

#include <QWidget>

class TextLabel;
class QLabel;

// One notice as a card: the issuing office, the readers and the date above, the title and the summary
// on the card's picture below. The list asks for a row's height before the row exists, so the height
// rule and the card's layout measure the same fonts at the same width.
class NotesCell : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("cell");
    static constexpr int kTextWidth = 286;     // the card's width less its inner margins

    explicit NotesCell(QWidget *parent = nullptr);

    static QFont titleFont();
    static QFont contentFont();
    static int textHeight(const QString &text, const QFont &font, int width);
    // The row's height for a notice: its title and summary at the card's text width, and the rest.
    static double heightFor(const Record &notice);

    void setDictNote(const Record &notice);
    Record dictNote() const { return m_dictNote; }

    TextLabel *source() const { return m_source; }
    TextLabel *count() const { return m_count; }
    TextLabel *time() const { return m_time; }
    TextLabel *title() const { return m_title; }
    TextLabel *content() const { return m_content; }
    QWidget *bg() const { return m_bg; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void load();
    void layoutCard();

    Record m_dictNote;
    TextLabel *m_source;
    QLabel *m_eye;
    TextLabel *m_count;
    TextLabel *m_time;
    QWidget *m_bg;
    TextLabel *m_title;
    TextLabel *m_content;
};
