/*
 * Runs one photo pick as a session object that the presenting Screen owns as its QObject parent.
 * pick() creates the session, which opens either a file dialog or a camera panel and may pass the
 * result through a PhotoCropView. Each path ends in finish(), which dismisses the current layer,
 * calls exactly one of the two callbacks and then deletes the session. show() puts each step's
 * content on a ModalLayer and replaces any earlier layer. A scripted image skips every dialog and
 * device and is delivered through a queued call.
 */
#include "platform/PhotoPicker.h"

#include "platform/KeyPath.h"
#include "platform/Logging.h"
#include "platform/ModalLayer.h"
#include "platform/PhotoCropView.h"
#include "platform/PictureDecoder.h"
#include "platform/Screen.h"
#include "platform/TipsCenter.h"

#include <QCamera>
#include <QCameraDevice>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QVideoWidget>

// A one-shot result for the next pick(), which consumes it.
std::optional<QImage> PhotoPicker::s_script;

PhotoPicker::PhotoPicker(Screen *presenter, bool allowsEditing, Picked picked, Cancelled cancelled)
    : QObject(presenter), m_presenter(presenter), m_allowsEditing(allowsEditing), m_picked(std::move(picked)),
      m_cancelled(std::move(cancelled))
{
}

bool PhotoPicker::isSourceAvailable(Source source)
{
    // The library always counts as available; the camera needs at least one video input.
    return source == Source::PhotoLibrary || !QMediaDevices::videoInputs().isEmpty();
}

void PhotoPicker::scriptNextPick(const QImage &image)
{
    s_script = image;
}

void PhotoPicker::clearScript()
{
    s_script.reset();
}

bool PhotoPicker::pick(Source source, bool allowsEditing, Screen *presenter, Picked picked, Cancelled cancelled)
{
    // Without a presenter nothing is opened, and neither callback will run.
    if (!presenter)
        return false;
    if (s_script) {
        const QImage image = *s_script;
        // Cleared before use, so only one pick is scripted. The image goes straight to finish even
        // when editing is allowed.
        s_script.reset();
        auto *session = new PhotoPicker(presenter, allowsEditing, std::move(picked), std::move(cancelled));
        // Queued so that the result arrives after pick() returns, as it would from a real dialog.
        // A null image takes the cancelled path.
        QMetaObject::invokeMethod(session, [session, image] { session->finish(image); }, Qt::QueuedConnection);
        return true;
    }
    if (!isSourceAvailable(source)) {
        // No session is made here, so neither callback runs.
        TipsCenter::instance().presentFailureTips(kNoCameraTip);
        return false;
    }
    auto *session = new PhotoPicker(presenter, allowsEditing, std::move(picked), std::move(cancelled));
    if (source == Source::Camera)
        session->openCamera();
    else
        session->openLibrary();
    return true;
}

QString PhotoPicker::albumFolder()
{
    // A folder that is not there would open the dialog elsewhere with its name typed in as the file
    // to pick.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return !pictures.isEmpty() && QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

void PhotoPicker::openLibrary()
{
    QWidget *window = m_presenter->window();
    auto *dialog = new QFileDialog(window, QStringLiteral("选择照片"));
    // Qt's own dialog, not the desktop's: it speaks the app's language and can be made to fit a
    // phone-sized window.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setNameFilter(QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"));
    dialog->setDirectory(albumFolder());
    dialog->setViewMode(QFileDialog::List);
    // The places column and the view switches leave the file list no room at this width.
    for (const char *name : {"sidebar", "listModeButton", "detailModeButton", "newFolderButton"}) {
        // The parts are looked up by their object names in Qt's own dialog; a name that is not
        // found is passed over.
        if (auto *part = dialog->findChild<QWidget *>(QLatin1String(name)))
            part->hide();
    }
    dialog->resize(window->size());
    // The dialog deletes itself once it closes, whether it was accepted or rejected.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &path) {
        // An unreadable file shows a tip and then ends as a cancellation.
        const QImage image = PictureDecoder::decodeFile(path);
        if (image.isNull()) {
            qCInfo(lcMedia) << "picked picture unreadable";
            TipsCenter::instance().presentFailureTips(kUnreadableTip);
            return finish({});
        }
        if (m_allowsEditing)
            edit(image);
        else
            finish(image);
    });
    connect(dialog, &QFileDialog::rejected, this, [this] { finish({}); });
    dialog->open();
}

void PhotoPicker::openCamera()
{
    // The panel has no parent here; it is handed to show(). The camera, the session and the
    // capture are children of the panel, so they go when the panel goes.
    auto *panel = new QWidget;
    panel->setStyleSheet(QStringLiteral("background: black;"));
    auto *video = new QVideoWidget(panel);
    auto *shoot = new QPushButton(QStringLiteral("拍照"), panel);
    auto *cancel = new QPushButton(QStringLiteral("取消"), panel);
    for (QPushButton *button : {shoot, cancel})
        button->setStyleSheet(QStringLiteral("QPushButton { color: white; font-size: 16px; border: none; }"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cancel);
    buttons->addStretch();
    buttons->addWidget(shoot);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(10, 20, 10, 0);
    layout->addWidget(video, 1);
    layout->addLayout(buttons);

    auto *camera = new QCamera(QMediaDevices::defaultVideoInput(), panel);
    auto *session = new QMediaCaptureSession(panel);
    auto *capture = new QImageCapture(panel);
    session->setCamera(camera);
    session->setImageCapture(capture);
    session->setVideoOutput(video);
    // Capturing does not block: the picture comes back through imageCaptured.
    connect(shoot, &QPushButton::clicked, capture, [capture] { capture->capture(); });
    connect(cancel, &QPushButton::clicked, this, [this] { finish({}); });
    KeyPath::markClosing(cancel);
    connect(capture, &QImageCapture::imageCaptured, this, [this, camera](int, const QImage &image) {
        // The camera is stopped before the editing step replaces its panel.
        camera->stop();
        if (m_allowsEditing)
            edit(image);
        else
            finish(image);
    });
    // A camera error ends the pick as a cancellation; finish's guard keeps any later capture from
    // calling a second callback.
    connect(camera, &QCamera::errorOccurred, this, [this](QCamera::Error, const QString &text) {
        qCInfo(lcMedia) << "camera failed:" << text;
        TipsCenter::instance().presentFailureTips(kNoCameraTip);
        finish({});
    });
    show(panel);
    // The camera starts only after its panel is shown.
    camera->start();
}

void PhotoPicker::edit(const QImage &image)
{
    auto *crop = new PhotoCropView(image);
    connect(crop, &PhotoCropView::chosen, this, [this](const QImage &chosen) { finish(chosen); });
    connect(crop, &PhotoCropView::cancelled, this, [this] { finish({}); });
    show(crop);
    // Focus lets the crop view's keys work at once.
    crop->setFocus();
}

void PhotoPicker::show(QWidget *content)
{
    // When the presenting screen has gone, the content is deleted and nothing is shown.
    if (!m_presenter) {
        delete content;
        return;
    }
    // The camera's panel gives way to the editing step.
    const bool replacing = !m_layer.isNull();
    if (m_layer)
        m_layer->dismiss(false);
    // Only the first layer is presented with true; a replacing layer gets false, and the layer it
    // replaces is dismissed with false as well.
    m_layer = ModalLayer::present(m_presenter, content, !replacing);
}

void PhotoPicker::finish(const QImage &image)
{
    // finish can be reached from several signals, such as a dialog or camera error and a capture.
    // Only the first call counts.
    if (m_finished)
        return;
    m_finished = true;
    if (m_layer)
        m_layer->dismiss(true);
    // A null image means the pick was cancelled. Either callback may be empty.
    if (image.isNull()) {
        if (m_cancelled)
            m_cancelled();
    } else if (m_picked) {
        m_picked(image);
    }
    // Deleted later because finish runs inside signal handlers that are connected to this session.
    deleteLater();
}
