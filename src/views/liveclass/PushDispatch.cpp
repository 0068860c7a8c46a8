#include "views/liveclass/PushDispatch.h"

#include "platform/Screen.h"

// Placeholder until the dispatch is built: every message is dropped.
PushDispatch::PushDispatch(QObject *parent) : QObject(parent) {}

PushDispatch::~PushDispatch() = default;

void PushDispatch::handleReceiveMessage(const QString &) {}
