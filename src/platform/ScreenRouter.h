#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class Screen;
class ScreenStack;

// Maps keys to screens and shows one at a time, each in a stack of its own (so each shows its own
// navigation bar). A screen is made the first time its key is opened and kept from then on.
class ScreenRouter : public QWidget
{
    Q_OBJECT
public:
    using Factory = std::function<Screen *()>;

    explicit ScreenRouter(QWidget *parent = nullptr);

    void map(const QString &key, Factory factory);
    // Shows the key's screen, making it on first use. Opening the current key again does nothing.
    void open(const QString &key, bool animated);

    QString currentKey() const { return m_current; }
    Screen *screen(const QString &key) const;   // nullptr until first opened
    ScreenStack *stack(const QString &key) const;

    // Appearance of the screen that holds the router reaches the shown tab root.
    void forwardAppearance(const QString &event);

signals:
    void opened(const QString &key);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QHash<QString, Factory> m_factories;
    QHash<QString, QPointer<ScreenStack>> m_stacks;
    QString m_current;
};
