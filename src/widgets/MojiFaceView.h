#pragma once

#include "core/FaceTable.h"

#include <QColor>
#include <QRectF>
#include <QStringList>
#include <QWidget>

// A comment's text as the rows show it: a segment list drawn character by character, with faces as
// pictures in line, in a fixed width. The caller sizes the view, usually from
// DataUtils::getContentSize(); a segment equal to the comment name (the author's "name:") is drawn in
// the name colour, everything else in grey.
class MojiFaceView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kFontSize = 14;
    static constexpr int kFaceSize = 18;
    static constexpr int kLinePitch = 24;
    static inline const QColor kNameColor{69, 108, 151};
    static inline const QColor kTextColor{137, 137, 137};

    // One drawn item: a face picture or one character.
    struct Placement
    {
        QRectF rect;
        QString text;    // the character; empty for a face
        QString image;   // the face picture
        QColor color;
    };

    explicit MojiFaceView(QWidget *parent = nullptr);

    void setCommentName(const QString &name);
    QString commentName() const { return m_commentName; }

    // Takes the application's face table as it is now, and draws the segments `width` points wide.
    void showMessage(const QStringList &segments, double width);

    void setData(const QStringList &segments);
    const QStringList &data() const { return m_data; }
    const FaceTable &dictFace() const { return m_dictFace; }
    void setDictFace(const FaceTable &faces) { m_dictFace = faces; update(); }
    double viewWidth() const { return m_viewWidth; }

    // Where the next paint puts each item.
    QList<Placement> placements() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_data;
    QString m_commentName;
    FaceTable m_dictFace;
    double m_viewWidth = 0;
};
