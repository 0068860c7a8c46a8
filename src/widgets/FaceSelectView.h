#pragma once

#include "core/WatchedPointer.h"
#include "widgets/CVScrollPageViewController.h"

#include <QWidget>

class SignalButton;

// The screen that shows a FaceSelectView hears from it through this.
class FaceSelectOwner
{
public:
    virtual ~FaceSelectOwner() = default;
    // A face was picked: its token, to append to the input text.
    virtual void chooseFace(const QString &token) = 0;
    // The delete key: remove the last face of the input text (FaceSelectView::removeLastFace()).
    virtual void delFace() = 0;
};

// The face panel shown in place of the keyboard: three pages of 7 x 3 cells, 20 faces and a delete
// key in the last cell of each page. Owners give it the screen's width and a height of 160.
// By keyboard the cells are a grid, as they show: Tab reads a page row by row, Left and Right move
// along a row (on to the next row at its end), Up and Down to the cell above or below.
class FaceSelectView : public QWidget, public CVScrollPageViewDeleage
{
    Q_OBJECT
public:
    static constexpr int kPages = 3;
    static constexpr int kColumns = 7;
    static constexpr int kRows = 3;
    static constexpr int kRowPitch = 40;
    static constexpr int kFaceSize = 30;
    static inline const QString kDeleteImage = QStringLiteral("face_del_ico_dafeult.png");

    explicit FaceSelectView(QWidget *parent = nullptr);

    // Not owned; an owner that is a QObject is no longer called once it is destroyed.
    void setMainCtrl(FaceSelectOwner *owner) { m_owner = owner; }
    FaceSelectOwner *mainCtrl() const { return m_owner.get(); }
    // Builds the paged scroller and its pages; called once, after setMainCtrl().
    void loadContent();
    CVScrollPageViewController *facePageCtrl() const { return m_facePageCtrl; }

    // The face shown at a cell, 1 to 60; 0 for the delete key's cell.
    static int faceNumber(int page, int row, int column);
    static QString faceImage(int number);
    // The text without its last face: when the last segment is bracketed, that many characters go.
    static QString removeLastFace(const QString &text);

    QWidget *scrollPageView(CVScrollPageViewController *controller, int index) override;
    void didScrollToPageAtIndex(int) override {}

    void clickFace(SignalButton *button);
    void clickDelFace();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CVScrollPageViewController *m_facePageCtrl = nullptr;
    WatchedPointer<FaceSelectOwner> m_owner;
};
