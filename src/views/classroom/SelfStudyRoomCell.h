#pragma once

#include "platform/Record.h"

#include <QWidget>

#include <memory>

class QLabel;
namespace Ui {
class SelfStudyRoomCell;
}

// One free room: its name, and below it the times it is free, on as many lines as they take.
class SelfStudyRoomCell : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("SelfStudyRoomCell");
    static constexpr int kTimeX = 73;          // where the free times start
    static constexpr int kRightMargin = 20;
    static constexpr int kOtherContent = 45;   // the name above the times and the margins

    explicit SelfStudyRoomCell(QWidget *parent = nullptr);
    ~SelfStudyRoomCell() override;

    void loadContent(const Record &room);

    // The font the times are laid out in, and the row's height for a room's free times. The table
    // asks before the row exists, so both the rule and the cell read the same font and width.
    static QFont timeFont();
    static int textHeight(const QString &text, int width);
    static int heightFor(const Record &room, int screenWidth);

    QLabel *classroom() const;
    QLabel *time1() const;

private:
    std::unique_ptr<Ui::SelfStudyRoomCell> m_ui;
};
