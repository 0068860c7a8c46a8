/*
 * Shows the first item of a DocumentPreviewSource on a stacked page: a PDF view, a PictureView or
 * a message label. reloadData() picks the item. open() sorts the local file with kindOf(), using
 * its content type and, for office or text files, whether the bytes agree with the extension. It
 * then loads the PDF, decodes the picture, or hands the URL to the desktop opener. Any failure
 * turns the kind into Refused and shows the cannot-open text. The desktop opener is one static for
 * every preview, and tests can replace it.
 */
#include "platform/DocumentPreview.h"

#include "platform/KeyPath.h"
#include "platform/KeyboardFocus.h"
#include "platform/Logging.h"
#include "platform/ModalLayer.h"
#include "platform/PictureDecoder.h"
#include "platform/Screen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeDatabase>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

// Holds one QImage and paints it centred in the widget, shrunk to fit with its aspect ratio kept.
class PictureView : public QWidget
{
public:
    using QWidget::QWidget;

    void setPicture(const QImage &picture)
    {
        m_picture = picture;
        update();
    }
    QImage picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_picture.isNull())
            return;
        // Never enlarged: a small picture blown up to the screen only shows its pixels.
        QSize size = m_picture.size();
        // A 1000x500 picture in a 400x400 view is scaled to 400x200. A 100x50 picture passes both
        // tests and stays 100x50.
        if (size.width() > width() || size.height() > height())
            size.scale(this->size(), Qt::KeepAspectRatio);
        QRect target(QPoint(), size);
        target.moveCenter(rect().center());
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_picture);
    }

private:
    QImage m_picture;
};

namespace {

constexpr int kPreviewBarHeight = 44;

// One opener for the whole process; while it is empty, open() falls back to QDesktopServices.
std::function<bool(const QUrl &)> &desktopOpener()
{
    static std::function<bool(const QUrl &)> opener;
    return opener;
}

// Matched by exact content type name, so an image type missing from this list is not shown as a
// picture.
bool isPicture(const QMimeType &type)
{
    static const QStringList pictures{QStringLiteral("image/png"), QStringLiteral("image/jpeg"),
                                      QStringLiteral("image/gif"), QStringLiteral("image/bmp"),
                                      QStringLiteral("image/webp")};
    return pictures.contains(type.name());
}

// The bytes agree with the extension when they are of its own type, or of the plain container that
// type is built on (a zip archive, an OLE compound file, plain text) and that nothing runs. A script
// is text too, but its bytes say so and give it a type of its own, which agrees with no extension.
bool bytesAgreeWithExtension(const QMimeType &content, const QString &extension)
{
    static const QStringList containers{QStringLiteral("application/zip"),
                                        QStringLiteral("application/x-ole-storage"),
                                        QStringLiteral("text/plain")};
    const QMimeDatabase db;
    // The extension alone gives the expected type, taken from a made-up file name so that no bytes
    // are read.
    const QMimeType expected = db.mimeTypeForFile(QStringLiteral("x.") + extension, QMimeDatabase::MatchExtension);
    // An unknown extension yields the default type, which agrees with nothing.
    if (!expected.isValid() || expected.isDefault())
        return false;
    if (content == expected)
        return true;
    // For example, a .csv whose bytes detect as text/plain agrees when the CSV type inherits
    // text/plain.
    return containers.contains(content.name()) && expected.inherits(content.name());
}

} // namespace

const QStringList &DocumentPreview::handOffExtensions()
{
    static const QStringList extensions{
        QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("xls"), QStringLiteral("xlsx"),
        QStringLiteral("ppt"), QStringLiteral("pptx"), QStringLiteral("odt"), QStringLiteral("ods"),
        QStringLiteral("odp"), QStringLiteral("rtf"), QStringLiteral("txt"), QStringLiteral("csv")};
    return extensions;
}

DocumentPreview::DocumentPreview(const Texts &texts, QWidget *parent)
    : QWidget(parent)
    , m_texts(texts)
    , m_title(new QLabel)
    , m_close(new QPushButton(texts.close))
    , m_pages(new QStackedLayout)
    , m_pdf(new QPdfDocument(this))
    , m_pdfView(new QPdfView)
    , m_picture(new PictureView)
    , m_message(new QLabel)
{
    setAttribute(Qt::WA_StyledBackground, true);
    setAutoFillBackground(true);
    setPalette(QPalette(Qt::white));

    auto *bar = new QWidget;
    bar->setFixedHeight(kPreviewBarHeight);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(12, 0, 8, 0);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    barLayout->addWidget(m_title, 1);
    m_close->setAccessibleName(texts.close);
    m_close->setFlat(true);
    // Flat, the button draws no frame of its own; neither does the page, which Tab reaches so that
    // the keys can scroll it.
    KeyboardFocus::frameOver(m_close);
    KeyPath::markClosing(m_close);
    connect(m_close, &QPushButton::clicked, this, &DocumentPreview::dismiss);
    barLayout->addWidget(m_close);

    m_pdfView->setDocument(m_pdf);
    KeyboardFocus::frameOver(m_pdfView);
    m_pdfView->setPageMode(QPdfView::PageMode::MultiPage);
    m_pdfView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    // A QStackedLayout shows its first widget, so an empty message page is current until open()
    // picks another.
    m_pages->addWidget(m_message);
    m_pages->addWidget(m_pdfView);
    m_pages->addWidget(m_picture);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addLayout(m_pages, 1);
}

DocumentPreview::~DocumentPreview() = default;

void DocumentPreview::setDataSource(DocumentPreviewSource *source)
{
    m_source = source;
    reloadData();
}

void DocumentPreview::reloadData()
{
    // No source or no items resets everything to Kind::Nothing, closes any PDF, drops the picture
    // and shows an empty message.
    if (!m_source || m_source->numberOfPreviewItems() < 1) {
        m_kind = Kind::Nothing;
        m_url = QUrl();
        m_title->clear();
        m_pdf->close();
        m_picture->setPicture(QImage());
        showMessage(QString());
        return;
    }
    // Only item 0 is shown; any further items of the source are ignored.
    open(m_source->previewItemAtIndex(0), m_source->previewItemTitle(0));
}

DocumentPreview::Kind DocumentPreview::kindOf(const QString &path)
{
    const QFileInfo info(path);
    // Folders and missing paths are refused before any bytes are read.
    if (!info.isFile())
        return Kind::Refused;
    // Detection reads the content, so a PDF named .jpg still opens as a PDF.
    const QMimeType content = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchContent);
    if (content.name() == QLatin1String("application/pdf"))
        return Kind::Pdf;
    if (isPicture(content))
        return Kind::Picture;
    const QString extension = info.suffix().toLower();
    // Only here does the name count, and only together with bytes that agree with it.
    if (handOffExtensions().contains(extension) && bytesAgreeWithExtension(content, extension))
        return Kind::HandedOff;
    return Kind::Refused;
}

void DocumentPreview::open(const QUrl &url, const QString &title)
{
    m_url = url;
    m_title->setText(title);
    // The page is read by the document's name.
    m_pdfView->setAccessibleName(title);
    // The previous document is cleared before the new one is sorted, so a failed open never leaves
    // the old one showing.
    m_pdf->close();
    m_picture->setPicture(QImage());
    // A URL that is not a local file is refused without being fetched.
    m_kind = url.isLocalFile() ? kindOf(url.toLocalFile()) : Kind::Refused;
    switch (m_kind) {
    case Kind::Pdf:
        if (m_pdf->load(url.toLocalFile()) != QPdfDocument::Error::None) {
            m_kind = Kind::Refused;
            break;
        }
        m_pages->setCurrentWidget(m_pdfView);
        return;
    case Kind::Picture: {
        const QImage picture = PictureDecoder::decodeFile(url.toLocalFile());
        if (picture.isNull()) {
            m_kind = Kind::Refused;
            break;
        }
        m_picture->setPicture(picture);
        m_pages->setCurrentWidget(m_picture);
        return;
    }
    case Kind::HandedOff: {
        const auto &opener = desktopOpener();
        // When a test opener is set, it replaces QDesktopServices and its return value decides
        // success.
        if (opener ? opener(url) : QDesktopServices::openUrl(url)) {
            showMessage(m_texts.openedElsewhere);
            return;
        }
        // Only the suffix is logged, not the path.
        qCWarning(lcApp) << "no application opened a document of type" << QFileInfo(url.toLocalFile()).suffix();
        m_kind = Kind::Refused;
        break;
    }
    case Kind::Nothing:
    case Kind::Refused:
        break;
    }
    // Every case that breaks out of the switch, including failed loads and decodes, ends on the
    // cannot-open text.
    showMessage(m_texts.cannotOpen);
}

QString DocumentPreview::title() const
{
    return m_title->text();
}

QImage DocumentPreview::picture() const
{
    return m_picture->picture();
}

QString DocumentPreview::message() const
{
    // Empty while the PDF or picture page is current, even if the label still holds older text.
    return m_pages->currentWidget() == m_message ? m_message->text() : QString();
}

void DocumentPreview::setDesktopOpenerForTesting(std::function<bool(const QUrl &)> opener)
{
    desktopOpener() = std::move(opener);
}

void DocumentPreview::showMessage(const QString &text)
{
    m_message->setText(text);
    m_pages->setCurrentWidget(m_message);
}

void DocumentPreview::dismiss()
{
    // Listeners hear closed() before the modal layer takes the preview away.
    emit closed();
    ModalLayer::dismissFrom(this, true);
}
