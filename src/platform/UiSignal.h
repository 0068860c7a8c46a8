#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class QWidget;

// A named UI event: "signal.<DeclaringClass>.<NAME>", such as "signal.MainBoard.TAB_0". It carries its
// source and an optional object and travels from the control up through the parent widgets until a
// receiver takes it; a screen takes every signal that reaches it.
class UiSignal
{
public:
    UiSignal(QString declaringClass, QString name, QObject *source = nullptr, QVariant object = {});

    static QString fullName(const QString &declaringClass, const QString &name);

    QString fullName() const { return fullName(m_declaringClass, m_name); }
    const QString &declaringClass() const { return m_declaringClass; }
    const QString &name() const { return m_name; }
    bool is(const QString &declaringClass, const QString &name) const
    {
        return m_name == name && m_declaringClass == declaringClass;
    }
    QObject *source() const { return m_source; }
    QVariant object() const { return m_object; }

    // Sends the signal from a widget: it goes to the widget itself and then up its parents, and the
    // first receiver that takes it ends the trip. Returns whether anyone took it.
    static bool send(QWidget *from, const QString &declaringClass, const QString &name,
                     const QVariant &object = {});
    bool sendFrom(QWidget *from) const;

private:
    QString m_declaringClass;
    QString m_name;
    QPointer<QObject> m_source;
    QVariant m_object;
};

// A widget that takes UI signals on their way up (screens, and views with handlers of their own).
class UiSignalReceiver
{
public:
    virtual ~UiSignalReceiver() = default;
    // Returns true when the signal was taken; false lets it travel on.
    virtual bool receiveUiSignal(const UiSignal &signal) = 0;
};
