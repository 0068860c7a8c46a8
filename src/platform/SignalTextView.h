#pragma once

#include "platform/SignalTarget.h"

#include <QPlainTextEdit>

// A multi-line text input with a placeholder and an optional maximum length, which sends UI signals
// of the class "SignalTextView" up to its screen:
//   TEXT_CHANGED   after every change of the text, typed or set;
//   WILL_ACTIVE    when it takes the keyboard focus;
//   WILL_DEACTIVE  when it gives the focus up;
//   RETURN         when Enter is pressed and the return key is not a line break (the text is unchanged).
// A tap signal, if set, is sent on each click into the input.
class SignalTextView : public QPlainTextEdit
{
    Q_OBJECT
public:
    static inline const QString kClass = QStringLiteral("SignalTextView");
    static inline const QString TEXT_CHANGED = QStringLiteral("TEXT_CHANGED");
    static inline const QString WILL_ACTIVE = QStringLiteral("WILL_ACTIVE");
    static inline const QString WILL_DEACTIVE = QStringLiteral("WILL_DEACTIVE");
    static inline const QString RETURN = QStringLiteral("RETURN");

    // What Enter does: break the line, or send RETURN as a "Done" or "Send" key would.
    enum class ReturnKey { LineBreak, Done, Send };

    explicit SignalTextView(QWidget *parent = nullptr);

    QString text() const { return toPlainText(); }
    void setText(const QString &text) { setPlainText(text); }

    // The most characters (UTF-16 units) the user can type or paste; 0 = no limit. Text set from
    // code is kept whole.
    void setMaxLength(int maxLength) { m_maxLength = std::max(0, maxLength); }
    int maxLength() const { return m_maxLength; }

    void setReturnKey(ReturnKey key) { m_returnKey = key; }
    ReturnKey returnKey() const { return m_returnKey; }
    void setTapSignal(const QString &declaringClass, const QString &name, const QVariant &object = {});

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // How many more characters fit when the selection is replaced; -1 without a limit.
    int room() const;
    QString fitted(const QString &text) const;
    void send(const QString &name);

    int m_maxLength = 0;
    ReturnKey m_returnKey = ReturnKey::LineBreak;
    SignalTarget m_tapSignal;
    QPoint m_pressPos;
    bool m_pressed = false;
};
