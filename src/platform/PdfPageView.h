#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include <memory>

class QPdfDocument;

// One page of a PDF, fitted into the view and centred on its background; the user does not page,
// scroll or zoom it, the owner chooses the page. The page is rendered at the screen's pixel ratio
// once per page change, size change or ratio change and then only painted, so a screen that
// repaints over it (a drawing on top) costs a copy, not a render.
class PdfPageView : public QWidget
{
    Q_OBJECT
public:
    // The document at path, opened without a password; null when it does not open as a PDF.
    static std::unique_ptr<QPdfDocument> openDocument(const QString &path);

    explicit PdfPageView(std::unique_ptr<QPdfDocument> document, QWidget *parent = nullptr);
    ~PdfPageView() override;

    QPdfDocument *document() const { return m_document.get(); }
    int pageCount() const;
    // Pages count from 1 here. A page the document does not have leaves the shown page alone.
    bool showPage(int page);
    // The page shown, from 1; 0 before the first.
    int currentPage() const { return m_page; }

    void setBackgroundColor(const QColor &color);
    // Where the page lies in the view.
    QRect pageRect() const;
    // How many times a page has been rendered; the tests read it.
    int renderCount() const { return m_renders; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSize pixelSize(const QRect &target) const;

    std::unique_ptr<QPdfDocument> m_document;
    int m_page = 0;
    QColor m_background;
    QImage m_image;   // page m_imagePage as last rendered, at the pixel ratio of that time
    int m_imagePage = 0;
    int m_renders = 0;
};
