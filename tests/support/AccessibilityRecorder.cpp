// Built as a plugin linked into the test program: the plugin macros must see this before any Qt header.
#define QT_STATICPLUGIN

#include "support/AccessibilityRecorder.h"

#include <QAccessibleBridge>
#include <QAccessibleBridgePlugin>
#include <QtPlugin>

namespace {

class RecordingBridge : public QAccessibleBridge
{
public:
    void setRootObject(QAccessibleInterface *) override {}

    void notifyAccessibilityUpdate(QAccessibleEvent *event) override
    {
        QAccessibleInterface *iface = event->accessibleInterface();
        QAccessibleInterface *parent = iface ? iface->parent() : nullptr;
        AccessibilityRecorder::events().append({event->type(), iface ? iface->role() : QAccessible::NoRole,
                                                iface ? iface->text(QAccessible::Name) : QString(),
                                                !iface || iface->state().invisible,
                                                parent ? parent->indexOfChild(iface) : -1,
                                                parent ? parent->childCount() : 0});
    }
};

} // namespace

class AccessibilityRecorderPlugin : public QAccessibleBridgePlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QAccessibleBridgeFactoryInterface_iid FILE "AccessibilityRecorder.json")
public:
    // Qt keeps the bridges it is given for the program's life and never deletes them: the one bridge
    // is the plugin's.
    QAccessibleBridge *create(const QString &) override { return &m_bridge; }

private:
    RecordingBridge m_bridge;
};

Q_IMPORT_PLUGIN(AccessibilityRecorderPlugin)

QList<AccessibilityRecorder::Event> &AccessibilityRecorder::events()
{
    static QList<Event> recorded;
    return recorded;
}

#include "AccessibilityRecorder.moc"
