#pragma once

#include <QWidget>

class QListWidget;

// An embedded scene that holds the place of one still to be built: its table says what will be there.
class StandInScene : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QWidget *myTable READ myTable)
public:
    explicit StandInScene(const QString &what, QWidget *parent = nullptr);
    QWidget *myTable() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QListWidget *m_table;
};
