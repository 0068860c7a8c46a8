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
//
// A text is laid out once: its layout is kept by the line's id and width, and every reload (the poll
// reloads an open chat every 5 s) takes it from there. A long text costs its layout's time and memory
// once, not on every reload.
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

    // The picture at an address once loaded, else a null picture while it loads (asked for once, to
    // be shown at shown device pixels). Only web addresses are fetched.
    QPixmap picture(const QString &url, const QSize &shown = QSize()) const;
    bool hasAsked(const QString &url) const { return m_asked.contains(url); }
    // How many texts have been laid out since the model was made; the rest came from the cache.
    int layoutsMade() const { return m_layoutsMade; }

signals:
    void pictureArrived();

private:
    struct LayoutKey
    {
        QString id;
        int width = 0;
        bool operator==(const LayoutKey &other) const = default;
        friend size_t qHash(const LayoutKey &key, size_t seed = 0) { return qHashMulti(seed, key.id, key.width); }
    };
    struct CachedLayout
    {
        QString content;   // what was laid out: an id that comes back with another text is laid out anew
        MojiView::Layout layout;
    };

    ChatRow makeRow(const ChatLine &line, const ChatRow *previous);
    MojiView::Layout textLayout(const ChatLine &line);

    QList<ChatRow> m_rows;
    QHash<LayoutKey, CachedLayout> m_layouts;
    int m_layoutsMade = 0;
    int m_myId = 0;
    FaceText::Widths m_widths;
    mutable QHash<QString, QPixmap> m_pictures;
    mutable QSet<QString> m_asked;
};
