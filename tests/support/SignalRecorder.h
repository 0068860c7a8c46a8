#pragma once

#include "platform/UiSignal.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

// A stand-in for a screen: it takes every UI signal that travels up to it and keeps what arrived.
class SignalRecorder : public QWidget, public UiSignalReceiver
{
public:
    explicit SignalRecorder(QWidget *parent = nullptr) : QWidget(parent) {}

    bool receiveUiSignal(const UiSignal &signal) override
    {
        names.append(signal.fullName());
        sources.append(signal.source());
        objects.append(signal.object());
        return true;
    }

    void clear()
    {
        names.clear();
        sources.clear();
        objects.clear();
    }

    QStringList names;                 // "signal.<Class>.<NAME>", in arrival order
    QList<QPointer<QObject>> sources;
    QVariantList objects;
};
