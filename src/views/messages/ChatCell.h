#pragma once

#include "views/messages/ChatLineModel.h"

#include <QStyledItemDelegate>

// Paints one chat line in its row: the time above it when it has one, the sender's avatar, and the
// text in a stretched bubble, a picture's thumbnail in a bubble, or a notice centred in a grey box.
// The partner's name is not drawn: in a one-to-one chat the title names the partner.
class ChatCell : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kRowWidth = 320;
    static constexpr int kLeftCap = 10;
    static constexpr int kTopCap = 15;
    static inline const QColor kGrey{206, 206, 206};
    static inline const QString kPlaceholder = QStringLiteral("loading100");

    explicit ChatCell(ChatLineModel *model, QObject *parent = nullptr);

    // Where the parts go, in row coordinates; an empty rectangle for a part the line does not show.
    static int timeOffset(const ChatRow &row) { return row.showTime ? ChatLineModel::kTimeRowHeight : 0; }
    static QRect timeRect(const ChatRow &row);
    static QRect avatarRect(const ChatRow &row);
    static QRect bubbleRect(const ChatRow &row);
    static QRect textOrigin(const ChatRow &row);      // the laid-out text's place
    static QRect thumbnailRect(const ChatRow &row);
    static QRect noticeRect(const ChatRow &row);
    static QString thumbnailUrl(const QString &url) { return url.isEmpty() ? url : url + ChatLineModel::kThumbnailSuffix; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    void drawPicture(QPainter &painter, const QRect &rect, const QString &url, bool fill) const;

    ChatLineModel *m_model;
};
