#pragma once

#include "platform/OverlayLayer.h"
#include "platform/SignalTarget.h"

#include <QList>
#include <QStringList>

#include <functional>

class PopupBox;
class QLabel;
class SignalButton;

// An action sheet rising from the bottom of the window over a dimmed layer: an optional title, the
// choices and, apart from them, the cancel button. A choice sends its UI signal up from the host (the
// screen or view it was shown for) or calls its action. Cancelling, by the button, a tap on the dimmed
// area or Escape, does nothing but close the sheet. It never waits for the choice.
class ChoiceSheet : public OverlayLayer
{
    Q_OBJECT
public:
    explicit ChoiceSheet(const QString &title = {}, QWidget *host = nullptr,
                         const QString &cancelTitle = QStringLiteral("取消"));

    // Each returns the choice's index, counted from 0 in the order added.
    int addChoice(const QString &title, const QString &declaringClass, const QString &name,
                  const QVariant &object = {});
    int addChoice(const QString &title, QObject *context, std::function<void()> action);

    void open();

    // The top-most open sheet, or nullptr.
    static ChoiceSheet *current();
    QString title() const { return m_title; }
    QString cancelTitle() const { return m_cancelTitle; }
    QStringList choiceTitles() const;
    // As a tap on the choice at `index` would do.
    void choose(int index);
    void cancel();

signals:
    // The chosen index, or -1 when cancelled.
    void finished(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void backgroundPressed() override;

private:
    struct Choice
    {
        SignalButton *button;
        SignalTarget signal;
        QPointer<QObject> context;
        std::function<void()> action;
    };
    int add(const QString &title, Choice choice);
    void finish(int index);
    void layoutSheet();

    QString m_title;
    QString m_cancelTitle;
    QPointer<QWidget> m_host;
    PopupBox *m_choicesBox;
    PopupBox *m_cancelBox;
    QLabel *m_titleLabel = nullptr;
    SignalButton *m_cancelButton;
    QList<Choice> m_choices;
    // How far below their place the boxes still are as they rise.
    int m_lowered = 0;
    bool m_finished = false;
};
