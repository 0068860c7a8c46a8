#pragma once

#include "platform/TemplateLibrary.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QLabel;
class RemoteImageView;
class SignalButton;

// A view built from the view template named after its class (see TemplateLibrary for the format),
// whose elements are addressed by id. A button element sends the view's own UI signal named after
// the element: "btn_tab0" in "AppTabbar_iPhone" sends "signal.AppTabbar_iPhone.btn_tab0" up to the
// screen. Pictures and labels let touches through to what lies under them.
//
// A missing or broken template gives an empty view (and a log line), never a failure.
class TemplateView : public QWidget
{
    Q_OBJECT
public:
    // templateName is the class name of the view, which is also the declaring class of its signals.
    explicit TemplateView(const QString &templateName, QWidget *parent = nullptr);

    QString templateName() const { return m_templateName; }
    bool isLoaded() const { return m_loaded; }
    QSize templateSize() const { return m_templateSize; }
    QSize sizeHint() const override { return m_templateSize; }

    QWidget *element(const QString &id) const;
    RemoteImageView *imageElement(const QString &id) const;
    SignalButton *buttonElement(const QString &id) const;
    QLabel *labelElement(const QString &id) const;
    QStringList elementIds() const { return m_byId.keys(); }
    QRect templateFrame(const QString &id) const;

    // Puts every shown element back in its template frame (elements moved in code return; hidden
    // ones stay where they are until they are shown and laid out again).
    void relayout();

    // Registers the templates of a zip package for the views made after it; returns how many.
    static int loadPackage(const QString &zipPath) { return TemplateLibrary::loadPackage(zipPath); }

private:
    struct Placed
    {
        QPointer<QWidget> widget;
        QRect frame;
    };

    void build(const QList<TemplateElement> &elements, QWidget *parent);
    QWidget *make(const TemplateElement &element, QWidget *parent);
    QWidget *makeButton(const TemplateElement &element, QWidget *parent);
    QWidget *makeLabel(const TemplateElement &element, QWidget *parent);

    QString m_templateName;
    bool m_loaded = false;
    QSize m_templateSize;
    QList<Placed> m_placed;
    QHash<QString, int> m_byId;   // index into m_placed
};
