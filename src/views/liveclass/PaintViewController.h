#pragma once

#include "views/liveclass/PaintView.h"
#include "widgets/BaseViewController.h"

#include <QJsonValue>
#include <QPointF>
#include <QPointer>
#include <QSizeF>

// The whiteboard overlay over the live class's courseware: applies the teacher's drawing actions, one
// per push, to its drawing view. Made by the scene name "PaintViewController"; the live-class screen
// lays its view over the page and hides its tool bar.
class PaintViewController : public BaseViewController
{
    Q_OBJECT
public:
    enum Action { Undo = 1, Redo = 2, Clear = 3, Picture = 4, Line = 5 };

    // The largest picture the teacher's side may place, decoded; anything bigger is skipped.
    static constexpr int kMaxPictureMegabytes = 64;

    explicit PaintViewController(QWidget *parent = nullptr);
    ~PaintViewController() override;

    // The teacher's action to apply next: a JSON object; anything else applies as nothing.
    void setInfoDic(const QJsonValue &info);
    QJsonValue infoDic() const { return m_infoDic; }
    // Applies infoDic to the drawing. The argument is the overlay itself, as its callers pass it.
    void showWhiteBoardDetail(PaintViewController *sender);
    // Makes the drawing view's background clear, so the page shows through.
    void clearBg();

    PaintView *paintView() const { return m_paintView; }
    QWidget *backView() const { return m_backView; }
    int segment() const { return m_segment; }
    int segmentWidth() const { return m_segmentWidth; }

    // How the teacher's coordinates map onto this screen, from the action's viewWidth and viewHeight.
    static QSizeF scaleFactors(const QJsonValue &viewWidth, const QJsonValue &viewHeight);
    // A point text "{x, y}"; anything else, or a number that is not finite, reads as 0.
    static QPointF pointFromText(const QString &text);

private:
    void makePaintView();
    void applyPicture(const QJsonObject &bitmap);
    void applyLine(const QJsonObject &info, const QJsonObject &trajectory);

    QJsonValue m_infoDic;
    QPointer<PaintView> m_paintView;
    QWidget *m_backView = nullptr;
    int m_segment = 0;
    int m_segmentWidth = 0;
};
