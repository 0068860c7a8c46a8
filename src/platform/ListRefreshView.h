#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <array>

class Timer;

// The strip a list shows above its rows while the user pulls it down to refresh, and below its rows
// while it loads more: an arrow or a grey activity indicator beside a dark-grey title per state.
class ListRefreshView : public QWidget
{
    Q_OBJECT
public:
    enum class State { Idle, Ready, Loading };

    explicit ListRefreshView(QWidget *parent = nullptr);

    void setState(State state);
    State state() const { return m_state; }
    void setTitle(State state, const QString &title);
    QString title(State state) const { return m_titles[std::size_t(state)]; }
    QString currentTitle() const { return title(m_state); }
    // Without an arrow the strip shows nothing but the indicator while loading (the footer's look).
    void setShowsArrow(bool shows);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    State m_state = State::Idle;
    std::array<QString, 3> m_titles;
    bool m_showsArrow = true;
    int m_spinnerStep = 0;
    Timer *m_spinner;
};
