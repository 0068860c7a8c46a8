/*
 * Builds a sideways row of picture buttons, one per index point, inside a scroll area with no
 * scroll bars. setPoints rebuilds the whole row and clears the selection. highlight checks one
 * button, borders its cell and scrolls by the offset from PlaybackRules. The event filter scrolls
 * to a button when the keyboard focuses it, and a click on a button comes back out as pointTouched
 * with that point's index.
 */
#include "views/playback/PlaybackIndexStrip.h"

#include "platform/ImageLoader.h"
#include "views/playback/PlaybackRules.h"

#include <QEvent>
#include <QPushButton>
#include <QScrollBar>

PlaybackIndexStrip::PlaybackIndexStrip(QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    setViewportMargins(0, 0, 10, 0);
    setAccessibleName(QStringLiteral("视频索引"));
    // The pictures are the Tab stops; the strip scrolls to the one that takes the focus.
    setFocusPolicy(Qt::NoFocus);
}

bool PlaybackIndexStrip::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        ensureWidgetVisible(static_cast<QWidget *>(watched), 0, 0);
    return QScrollArea::eventFilter(watched, event);
}

QList<qint64> PlaybackIndexStrip::times() const
{
    QList<qint64> times;
    for (const QVPlaybackPointVO &point : m_points)
        times.append(point.time);
    return times;
}

void PlaybackIndexStrip::setPoints(const QList<QVPlaybackPointVO> &points, int width)
{
    m_points = points;
    // The old buttons and cells belong to the old content widget, which setWidget replaces, so the
    // lists are emptied rather than kept.
    m_buttons.clear();
    m_cells.clear();
    // Reset so that highlight never clears a cell from the previous row.
    m_selected = -1;
    auto *content = new QWidget;
    // For example, a width of 500 gives 100-pixel cells, each with a 90-pixel button inset 5
    // pixels from its cell's edge.
    const double cellWidth = width / 5.0;
    m_buttonWidth = cellWidth - 10;
    for (int i = 0; i < points.size(); ++i) {
        auto *cell = new QWidget(content);
        cell->setObjectName(QStringLiteral("indexCell"));
        cell->setGeometry(int(i * cellWidth), 0, int(cellWidth), 44);
        auto *button = new QPushButton(cell);
        button->setGeometry(5, 5, int(m_buttonWidth), 36);
        button->setFlat(true);
        button->setCheckable(true);
        button->setAccessibleName(QStringLiteral("索引 %1").arg(i + 1));
        // Reached by Tab only, so its focus frame is the keyboard's.
        button->setFocusPolicy(Qt::TabFocus);
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: #3a3a3a; }"
                                             "QPushButton:focus { border: 2px solid white; }"));
        // The icon takes the button's own size, so the picture fills the 90 x 36 face.
        ImageLoader::load(button, ImageLoader::urlFromText(points.at(i).pic), [button](const QPixmap &pixmap) {
            if (!pixmap.isNull()) {
                button->setIcon(QIcon(pixmap));
                button->setIconSize(button->size());
            }
        });
        // i is captured by value, so each button reports its own position in points.
        connect(button, &QPushButton::clicked, this, [this, i] { emit pointTouched(i); });
        button->installEventFilter(this);
        m_cells.append(cell);
        m_buttons.append(button);
    }
    // The last cell's left edge plus one button-and-margin width: 5 points at width 500 give 4 *
    // 100 + 90 = 490.
    const int contentWidth = points.isEmpty() ? 0 : int((points.size() - 1) * cellWidth + cellWidth - 10);
    content->resize(contentWidth, 44);
    setWidget(content);
}

void PlaybackIndexStrip::highlight(int index, bool scroll)
{
    // An index outside the row leaves the current selection untouched.
    if (index < 0 || index >= m_buttons.size())
        return;
    if (m_selected >= 0 && m_selected < m_buttons.size()) {
        m_buttons.at(m_selected)->setChecked(false);
        m_cells.at(m_selected)->setStyleSheet(QString());
    }
    m_buttons.at(index)->setChecked(true);
    m_cells.at(index)->setStyleSheet(QStringLiteral("#indexCell { border: 2px solid rgb(0, 255, 0); }"));
    // A plain QWidget draws its style-sheet border only with this attribute set.
    m_cells.at(index)->setAttribute(Qt::WA_StyledBackground);
    m_selected = index;
    if (scroll)
        horizontalScrollBar()->setValue(PlaybackRules::stripOffset(index, m_buttonWidth));
}
