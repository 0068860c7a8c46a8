#pragma once

#include "platform/OverlayLayer.h"
#include "platform/SignalTarget.h"

#include <QList>
#include <QStringList>

#include <functional>

class PopupBox;
class QLabel;
class QLineEdit;
class SignalButton;

// An alert over the window: a dimmed layer with a centred box holding an optional title, the
// message, an optional one-line input and the buttons. The cancel title is answer 0 and the other
// titles answer 1..n. It never waits: the answer arrives later as a call to the answer function,
// as the UI signal bound to the button, and as answered(). Escape answers 0; Enter answers the
// default button (the cancel button unless set otherwise).
class AlertPopup : public OverlayLayer
{
    Q_OBJECT
public:
    using Answer = std::function<void(int index)>;

    // The host decides the window the alert covers (the application window when nullptr) and is
    // where the buttons' UI signals start their trip up to the screen.
    AlertPopup(const QString &title, const QString &message, const QString &cancelTitle,
               const QStringList &otherTitles = {}, QWidget *host = nullptr);

    // The common one-call form: a message with one button, nothing happens when it is closed. While
    // such an alert with the same title, message and button is open over the same window, it is the
    // one returned and no second one is stacked: failures come together (every request of a screen
    // when the network goes), and each copy would only be one more to dismiss.
    static AlertPopup *showMessage(const QString &message, const QString &cancelTitle,
                                   const QString &title = {}, QWidget *host = nullptr);
    // Shown at once; the answer goes to `answer` unless `context` is gone by then.
    static AlertPopup *ask(const QString &title, const QString &message, const QString &cancelTitle,
                           const QStringList &otherTitles, QObject *context, Answer answer,
                           QWidget *host = nullptr);

    void setAnswer(QObject *context, Answer answer);
    // The signal form: the button at `index` sends this UI signal up from the host when chosen.
    void setButtonSignal(int index, const QString &declaringClass, const QString &name,
                         const QVariant &object = {});
    void setDefaultIndex(int index);
    int defaultIndex() const { return m_defaultIndex; }
    // A one-line input under the message; its text is read in the answer.
    QLineEdit *addTextInput(const QString &placeholder);
    QString inputText() const;

    void open();

    // The top-most open alert, or nullptr.
    static AlertPopup *current();
    QString title() const { return m_title; }
    QString message() const { return m_message; }
    QStringList buttonTitles() const { return m_buttonTitles; }   // cancel title first
    bool isAnswered() const { return m_answered; }
    // Answers as a tap on the button at `index` would; answers after the first are ignored.
    void answer(int index);

signals:
    void answered(int index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutBox();
    static AlertPopup *openMessage(const QString &title, const QString &message, const QString &cancelTitle,
                                   QWidget *window);

    QString m_title;
    QString m_message;
    QStringList m_buttonTitles;
    QPointer<QWidget> m_host;
    PopupBox *m_box;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_messageLabel;
    QLineEdit *m_input = nullptr;
    QList<SignalButton *> m_buttons;
    QList<SignalTarget> m_signals;
    Answer m_answer;
    QPointer<QObject> m_context;
    bool m_hasContext = false;
    int m_defaultIndex = 0;
    bool m_answered = false;
    bool m_plainMessage = false;   // shown by showMessage: no answer, no signals
};
