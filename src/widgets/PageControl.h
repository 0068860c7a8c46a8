#pragma once

#include <QAbstractSlider>
#include <QColor>

// A row of dots, one per page, the current one darker. A click left or right of the current dot, or
// an arrow key, moves one page and reports it with pageTapped(); setting the page from code does not.
// It is a slider underneath, so screen readers announce it with its value.
class PageControl : public QAbstractSlider
{
    Q_OBJECT
public:
    static constexpr int kDotSize = 7;
    static constexpr int kDotSpacing = 9;

    explicit PageControl(QWidget *parent = nullptr);

    void setNumberOfPages(int count);
    int numberOfPages() const { return m_pages; }
    void setCurrentPage(int page);
    int currentPage() const { return value(); }

    void setPageIndicatorColor(const QColor &color);
    void setCurrentPageIndicatorColor(const QColor &color);
    QRectF dotRect(int page) const;

signals:
    void pageTapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void tapTo(int page);

    int m_pages = 0;
    QColor m_dotColor{190, 190, 190};
    QColor m_currentColor{120, 120, 120};
};
