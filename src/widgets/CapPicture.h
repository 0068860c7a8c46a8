#pragma once

#include <QString>
#include <QWidget>

// A picture stretched over its whole area below a fixed top cap, as the list rows' timeline and
// card backgrounds are drawn. It takes no touches: the row's controls lie over it.
class CapPicture : public QWidget
{
public:
    CapPicture(const QString &image, int topCap, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_image;
    int m_topCap;
};
