#pragma once

#include <QString>

#include <functional>

class QObject;
class QToolButton;

// Navigation-bar buttons made of two pictures.
namespace BarButtonItem {

// A plain button showing `image`, and `highImage` while pressed, sized to its picture. A click calls
// `action` unless `target` is gone. It shows only a picture, so it carries `accessibleName`.
QToolButton *itemWithTarget(QObject *target, std::function<void()> action, const QString &image,
                            const QString &highImage, const QString &accessibleName);

} // namespace BarButtonItem
