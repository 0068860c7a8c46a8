/*
 * Builds a signal and offers it to the starting widget and then to each parent that is a
 * UiSignalReceiver, stopping at the first that returns true.
 */
#include "platform/UiSignal.h"

#include <QWidget>

UiSignal::UiSignal(QString declaringClass, QString name, QObject *source, QVariant object)
    : m_declaringClass(std::move(declaringClass)), m_name(std::move(name)), m_source(source),
      m_object(std::move(object))
{
}

QString UiSignal::fullName(const QString &declaringClass, const QString &name)
{
    return QStringLiteral("signal.%1.%2").arg(declaringClass, name);
}

bool UiSignal::send(QWidget *from, const QString &declaringClass, const QString &name, const QVariant &object)
{
    return UiSignal(declaringClass, name, from, object).sendFrom(from);
}

bool UiSignal::sendFrom(QWidget *from) const
{
    // A receiver may close its screen while it handles the signal: hold the chain by guarded pointers.
    for (QPointer<QWidget> widget = from; widget; widget = widget->parentWidget()) {
        if (auto *receiver = dynamic_cast<UiSignalReceiver *>(widget.data())) {
            if (receiver->receiveUiSignal(*this))
                return true;
            // The receiver's widget was destroyed while handling the signal, so the walk cannot go
            // on; it counts as taken.
            if (!widget)
                return true;
        }
    }
    return false;
}
