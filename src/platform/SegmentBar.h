#pragma once

#include "platform/SignalTarget.h"

#include <QColor>
#include <QList>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;

// A segmented control: a row of titled segments, one selected, drawn in the tint colour. Each
// segment is bound to a UI signal; choosing a segment other than the selected one sends that
// segment's signal. setSelectedIndex() from code sends nothing. The segments are real checkable
// buttons, reachable by Tab and announced by their titles.
class SegmentBar : public QWidget
{
    Q_OBJECT
public:
    explicit SegmentBar(QWidget *parent = nullptr);

    // Returns the new segment's index.
    int addSegment(const QString &title, const QString &declaringClass, const QString &name,
                   const QVariant &object = {});
    int count() const { return int(m_segments.size()); }
    QString titleAt(int index) const;
    QAbstractButton *segmentButton(int index) const;

    void setSelectedIndex(int index);   // -1: none selected
    int selectedIndex() const;
    void setTintColor(const QColor &color);
    QColor tintColor() const { return m_tint; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Segment
    {
        QAbstractButton *button;
        SignalTarget signal;
    };
    void choose(int index);
    void layoutSegments();

    QList<Segment> m_segments;
    QButtonGroup *m_group;
    int m_selected = -1;
    QColor m_tint{117, 213, 73};
};
