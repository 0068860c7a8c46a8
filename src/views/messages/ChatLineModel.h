#pragma once

#include "data/messages/MessageRecords.h"
#include "widgets/MojiView.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPixmap>
#include <QSet>

#include <optional>

// One line as the chat shows it: the stored line, its row height, whether a time row goes above it,
// and, for a text, its laid-out text, made once when the line is added.
struct ChatRow
{
    ChatLine line;
    int contentType = 0;
    int height = 0;
    bool showTime = false;
    bool mine = false;
    // The line's time in seconds since the epoch, read once; none for a time that does not read.
    std::optional<qint64> sentAt;
    MojiView::Layout text;
};

// The chat's lines, oldest first, with the pictures their rows show (avatars and thumbnails), loaded
// from the web on first paint.
class ChatLineModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int kTimeRowHeight = 30;
    static constexpr int kTextMaxWidth = 150;
    static constexpr int kTextMinHeight = 70;
    static constexpr int kTextPadding = 40;
    static constexpr int kPictureHeight = 115;
    static constexpr int kNoticeHeight = 25;
    static constexpr int kTimeGapSeconds = 300;
    static inline const QString kDateFormat = QStringLiteral("yyyyMMdd HH:mm:ss");
    static inline const QString kThumbnailSuffix = QStringLiteral("_z100x100");

    explicit ChatLineModel(QObject *parent = nullptr);

    // Whether two line times ("yyyyMMdd HH:mm:ss") are 300 s or more apart, either way. A time that
    // does not read gives no gap.
    static bool isTimeGap(const QString &earlier, const QString &later);
    static bool isTimeGap(std::optional<qint64> earlier, std::optional<qint64> later);
    // A line time in seconds since the epoch, read as local time.
    static std::optional<qint64> secondsOf(const QString &date);
    // The row height without a time row: by content type, 0 for a type the chat does not draw.
    static int baseHeight(int contentType, const MojiView::Layout &text);

    // Replaces the lines; each row's height and time row are worked out.
    void setLines(const QList<ChatLine> &lines);
    // Adds a line below the others.
    void appendLine(const ChatLine &line);

    const QList<ChatRow> &rows() const { return m_rows; }
    const ChatRow &row(int index) const { return m_rows.at(index); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // The picture at an address once loaded, else a null picture while it loads (asked for once).
    // Only web addresses are fetched.
    QPixmap picture(const QString &url) const;
    bool hasAsked(const QString &url) const { return m_asked.contains(url); }

signals:
    void pictureArrived();

private:
    ChatRow makeRow(const ChatLine &line, const ChatRow *previous);

    QList<ChatRow> m_rows;
    int m_myId = 0;
    FaceText::Widths m_widths;
    mutable QHash<QString, QPixmap> m_pictures;
    mutable QSet<QString> m_asked;
};
