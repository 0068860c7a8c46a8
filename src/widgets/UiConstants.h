#pragma once

#include <QColor>
#include <QFont>

#include <array>

// Colours, sizes and fonts that mean something to the user and must read the same wherever they appear.
// A screen takes them from here rather than defining its own copy: the files of a folder are compiled
// together, and two private copies of one name would meet.
namespace UiConstants {

// Secondary text where a screen asks only for "grey" (a teacher's name, a time, a hint): #666666 reads
// at 5.7:1 on white, 5.1:1 on the screens' light grey (#F2F2F2) and 4.9:1 on the timetable's free
// bands (#ECECEC), above the 4.5:1 that small text needs. Lighter greys fade into those grounds.
inline const QColor kTextGrey(0x66, 0x66, 0x66);

// The screens' light grey ground behind lists and cells.
inline const QColor kScreenGrey(0xF2, 0xF2, 0xF2);

// The test screens' figures: time taken, counts, answers right.
inline const QColor kTestGreen(0x4B, 0xAC, 0x40);

// The segmented control centred under a tab's navigation bar, and the height that the tab bar and the
// segment take from the tab's page.
inline constexpr int kSegmentWidth = 260;
inline constexpr int kSegmentHeight = 30;
inline constexpr int kSegmentTop = 10;
inline constexpr int kTabbarAndSegment = 100;

// The system font at a size in points (one point is one logical pixel), bold when asked.
inline QFont systemFont(int points, bool bold = false)
{
    QFont font;
    font.setPixelSize(points);
    font.setBold(bold);
    return font;
}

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
