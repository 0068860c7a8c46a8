#pragma once

#include <QColor>

#include <array>

// Colours that mean something to the user and must read the same wherever they appear.
namespace UiConstants {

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
