#pragma once

#include <QImage>
#include <QList>
#include <QScrollArea>

class SignalButton;

// The new note's pictures in a row that scrolls sideways: each 65 by 65, cropped to fill, with a
// delete button on its top-right corner. The button at position i is tagged kFirstTag + i and sends
// the given UI signal with itself as source.
class NotePictureStrip : public QScrollArea
{
    Q_OBJECT
public:
    static constexpr int kFirstTag = 9527;
    static constexpr int kSide = 65;
    static constexpr int kStep = 73;

    NotePictureStrip(const QString &declaringClass, const QString &deleteSignal, QWidget *parent = nullptr);

    // Rebuilds the row from scratch.
    void setImages(const QList<QImage> &images);
    QList<SignalButton *> deleteButtons() const { return m_buttons; }
    QList<QWidget *> tiles() const { return m_tiles; }
    int contentWidth() const;

private:
    QString m_class;
    QString m_signal;
    QList<QWidget *> m_tiles;
    QList<SignalButton *> m_buttons;
};
