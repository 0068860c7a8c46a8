#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;

// A lecture's score as five small stars, full, half or empty; hidden for a score of 0.
class StarView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 70;
    static constexpr int kHeight = 13;

    explicit StarView(QWidget *parent = nullptr);

    // The score as the lecture record holds it, as text; what does not start with a number is 0.
    void loadContent(const QString &score);

    // The picture each star shows: "star_y", "star_half" or "star".
    QStringList starImages() const { return m_images; }

    // The picture of star i (0 to 4) for the score v.
    static QString imageFor(double v, int i);

private:
    QList<QLabel *> m_star;
    QStringList m_images;
};
