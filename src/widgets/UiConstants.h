#pragma once

#include <QColor>

#include <array>

// Colours that mean something to the user and must read the same wherever they appear.
namespace UiConstants {

// Secondary text where a screen asks only for "grey" (a teacher's name, a time, a hint): #666666 reads
// at 5.7:1 on white, 5.1:1 on the screens' light grey (#F2F2F2) and 4.9:1 on the timetable's free
// bands (#ECECEC), above the 4.5:1 that small text needs. Lighter greys fade into those grounds.
inline const QColor kTextGrey(0x66, 0x66, 0x66);

// The teacher's whiteboard pens by colour index. Index 6 is the eraser: it has no colour of its own,
// it wipes what lies under it.
inline const std::array<QColor, 6> kWhiteboardPens{
    QColor(255, 128, 0),   // 0 orange
    QColor(255, 0, 255),   // 1 magenta
    QColor(0, 0, 255),     // 2 blue
    QColor(0, 0, 0),       // 3 black
    QColor(0, 255, 0),     // 4 green
    QColor(255, 0, 0),     // 5 red
};
inline constexpr int kWhiteboardEraser = 6;

} // namespace UiConstants
