#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class PictureView;
class QLabel;
class QPdfDocument;
class QPdfView;
class QPushButton;
class QStackedLayout;

// The items a document preview shows, asked for by index as the phone's preview asks its source.
class DocumentPreviewSource
{
public:
    virtual ~DocumentPreviewSource() = default;
    virtual int numberOfPreviewItems() const = 0;
    virtual QUrl previewItemAtIndex(int index) const = 0;
    // The name over the document; the file's own name unless the source knows a better one.
    virtual QString previewItemTitle(int index) const { return previewItemAtIndex(index).fileName(); }
};

// A local document on a screen of its own, meant to be presented modally: a bar with the title and a
// close button (Escape presses it too), and the document under it. A PDF is shown in a page view and a
// picture scaled to fit; both are recognised by their bytes, never by their name. Any other document
// is handed to the desktop's default application only when its name ends in an office or text
// extension and its bytes agree with that extension, so a downloaded script, program or desktop
// entry is never started; the rest gets a short message. The caller supplies every text.
class DocumentPreview : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { Nothing, Pdf, Picture, HandedOff, Refused };
    Q_ENUM(Kind)

    struct Texts
    {
        QString close;            // the close button
        QString cannotOpen;       // a document nothing here may open
        QString openedElsewhere;  // a document handed to another application
    };

    // The office and text extensions that may go to the desktop, lower case.
    static const QStringList &handOffExtensions();

    explicit DocumentPreview(const Texts &texts, QWidget *parent = nullptr);
    ~DocumentPreview() override;

    // Not owned; it must outlive the preview or be replaced first.
    void setDataSource(DocumentPreviewSource *source);
    DocumentPreviewSource *dataSource() const { return m_source; }
    // Shows the first item of the source again, as it is now.
    void reloadData();

    // How a file is shown, from its bytes and, for a hand-off, its extension.
    static Kind kindOf(const QString &path);

    Kind kind() const { return m_kind; }
    QUrl currentUrl() const { return m_url; }
    QString title() const;
    QPdfDocument *pdfDocument() const { return m_pdf; }
    QPdfView *pdfView() const { return m_pdfView; }
    QImage picture() const;
    QString message() const;
    QPushButton *closeButton() const { return m_close; }

    // The hand-off to the desktop; tests record what would open. An empty function restores it.
    static void setDesktopOpenerForTesting(std::function<bool(const QUrl &)> opener);

signals:
    void closed();

private:
    void open(const QUrl &url, const QString &title);
    void showMessage(const QString &text);
    void dismiss();

    Texts m_texts;
    DocumentPreviewSource *m_source = nullptr;
    Kind m_kind = Kind::Nothing;
    QUrl m_url;
    QLabel *m_title;
    QPushButton *m_close;
    QStackedLayout *m_pages;
    QPdfDocument *m_pdf;
    QPdfView *m_pdfView;
    PictureView *m_picture;
    QLabel *m_message;
};
