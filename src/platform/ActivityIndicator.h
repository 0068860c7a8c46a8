#pragma once

#include <QWidget>

class Timer;

// A large white spinner: a turning arc, shown only while animating. Its running state is what
// callers ask to know whether something is still loading.
class ActivityIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit ActivityIndicator(QWidget *parent = nullptr);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Timer *m_timer;
    int m_angle = 0;
    bool m_animating = false;
};
