#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class ModalLayer;
class Screen;

// The photo picker: a picture from the album (a file dialog) or from the camera, when Qt reports one,
// optionally through the picker's own editing step (a square crop), presented over the screen that
// asks. It never waits: the picture, or the cancellation, arrives later through the callbacks, which
// are dropped when the presenting screen goes away first.
class PhotoPicker : public QObject
{
    Q_OBJECT
public:
    enum class Source { Camera, PhotoLibrary };
    using Picked = std::function<void(const QImage &image)>;
    using Cancelled = std::function<void()>;

    static inline const QString kNoCameraTip = QStringLiteral("没有可用的相机");
    static inline const QString kUnreadableTip = QStringLiteral("无法读取这张图片");

    static bool isSourceAvailable(Source source);

    // Opens the picker. A source that is not available shows a tip and opens nothing (returns false).
    static bool pick(Source source, bool allowsEditing, Screen *presenter, Picked picked, Cancelled cancelled);

    // Tests: the next pick() opens no dialog and no device, and hands back this picture as it is (the
    // editing step leaves it unchanged); a null image stands for the user cancelling.
    static void scriptNextPick(const QImage &image);
    static void clearScript();

    // Where the album dialog opens: the pictures folder, or the home folder where there is none.
    static QString albumFolder();

private:
    PhotoPicker(Screen *presenter, bool allowsEditing, Picked picked, Cancelled cancelled);
    void openLibrary();
    void openCamera();
    void edit(const QImage &image);
    void show(QWidget *content);
    void finish(const QImage &image);   // a null image: cancelled

    QPointer<Screen> m_presenter;
    QPointer<ModalLayer> m_layer;
    bool m_allowsEditing;
    Picked m_picked;
    Cancelled m_cancelled;
    bool m_finished = false;

    static std::optional<QImage> s_script;
};
