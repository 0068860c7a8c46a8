#include "views/messages/ChatLineModel.h"

#include "core/SchoolRequest.h"
#include "platform/ImageLoader.h"

#include <QDateTime>

ChatLineModel::ChatLineModel(QObject *parent)
    : QAbstractListModel(parent), m_widths(FaceText::systemFont(MojiView::kFontSize))
{
}

std::optional<qint64> ChatLineModel::secondsOf(const QString &date)
{
    // Read as a wall-clock count, not through the local time zone: a zone lookup per line (the C
    // library checks its zone file each time) cost more than laying out the whole conversation. Only
    // the gaps between lines are used, and they differ from zone-aware ones only across a
    // daylight-saving change.
    if (date.size() != 17 || date.at(8) != u' ' || date.at(11) != u':' || date.at(14) != u':')
        return std::nullopt;
    bool ok = true;
    const auto number = [&date, &ok](int from, int length) {
        int value = 0;
        for (int i = from; i < from + length; ++i) {
            const char16_t digit = date.at(i).unicode();
            ok = ok && digit >= u'0' && digit <= u'9';
            value = value * 10 + (digit - u'0');
        }
        return value;
    };
    const QDate day(number(0, 4), number(4, 2), number(6, 2));
    const QTime time(number(9, 2), number(12, 2), number(15, 2));
    if (!ok || !day.isValid() || !time.isValid())
        return std::nullopt;
    return day.toJulianDay() * 86400 + time.msecsSinceStartOfDay() / 1000;
}

bool ChatLineModel::isTimeGap(const QString &earlier, const QString &later)
{
    return isTimeGap(secondsOf(earlier), secondsOf(later));
}

bool ChatLineModel::isTimeGap(std::optional<qint64> earlier, std::optional<qint64> later)
{
    if (!earlier || !later)
        return false;
    // Whole seconds: a difference of 299.9 s is 299.
    return qAbs(*later - *earlier) >= kTimeGapSeconds;
}

int ChatLineModel::baseHeight(int contentType, const MojiView::Layout &text)
{
    switch (contentType) {
    case 1: {
        const int height = text.size.height() + kTextPadding;
        return height > kTextMinHeight ? height : kTextMinHeight;
    }
    case 2:
        return kPictureHeight;
    case 3:
        return kNoticeHeight;
    default:
        return 0;
    }
}

ChatRow ChatLineModel::makeRow(const ChatLine &line, const ChatRow *previous)
{
    ChatRow row;
    row.line = line;
    row.contentType = line.integer(QStringLiteral("contentType"));
    // Ids compare as numbers, as the service writes them either way: "0123" and "123" are one user.
    row.mine = line.integer(QStringLiteral("sendUserId")) == m_myId;
    if (row.contentType == 1)
        row.text = textLayout(line);
    // Each time is read once, kept for the next row: reading a local time asks the system's time zone,
    // and with no zone named in the environment that means looking at its file every time.
    row.sentAt = secondsOf(line.sendDate());
    row.showTime = !previous || isTimeGap(previous->sentAt, row.sentAt);
    row.height = baseHeight(row.contentType, row.text) + (row.showTime ? kTimeRowHeight : 0);
    return row;
}

MojiView::Layout ChatLineModel::textLayout(const ChatLine &line)
{
    const QString content = line.content();
    const QString id = line.id();
    // A line without an id cannot be told from another: it is laid out each time.
    if (id.isEmpty()) {
        ++m_layoutsMade;
        return MojiView::layout(content, kTextMaxWidth, m_widths);
    }
    const LayoutKey key{id, kTextMaxWidth};
    const auto found = m_layouts.constFind(key);
    if (found != m_layouts.constEnd() && found->content == content)
        return found->layout;
    ++m_layoutsMade;
    const MojiView::Layout made = MojiView::layout(content, kTextMaxWidth, m_widths);
    m_layouts.insert(key, {content, made});
    return made;
}

void ChatLineModel::setLines(const QList<ChatLine> &lines)
{
    beginResetModel();
    m_myId = RecordText::leadingInteger(SchoolRequest::userId()).value_or(0);
    m_rows.clear();
    m_rows.reserve(lines.size());
    for (const ChatLine &line : lines)
        m_rows.append(makeRow(line, m_rows.isEmpty() ? nullptr : &m_rows.constLast()));
    // Only the layouts of the lines shown are kept: a conversation deleted meanwhile lets go of its own.
    if (m_layouts.size() > m_rows.size()) {
        QHash<LayoutKey, CachedLayout> kept;
        for (const ChatRow &row : std::as_const(m_rows)) {
            const LayoutKey key{row.line.id(), kTextMaxWidth};
            if (const auto found = m_layouts.constFind(key); row.contentType == 1 && found != m_layouts.constEnd())
                kept.insert(key, *found);
        }
        m_layouts = std::move(kept);
    }
    endResetModel();
}

void ChatLineModel::appendLine(const ChatLine &line)
{
    m_myId = RecordText::leadingInteger(SchoolRequest::userId()).value_or(0);
    const int at = int(m_rows.size());
    beginInsertRows({}, at, at);
    m_rows.append(makeRow(line, m_rows.isEmpty() ? nullptr : &m_rows.constLast()));
    endInsertRows();
}

int ChatLineModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ChatLineModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ChatRow &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // A screen reader says the text, or what kind of line it is.
        if (row.contentType == 2)
            return QStringLiteral("图片");
        return row.line.content();
    case Qt::SizeHintRole:
        return QSize(0, row.height);
    default:
        return {};
    }
}

QPixmap ChatLineModel::picture(const QString &url, const QSize &shown) const
{
    if (url.isEmpty())
        return {};
    const auto found = m_pictures.constFind(url);
    if (found != m_pictures.constEnd())
        return *found;
    if (m_asked.contains(url))
        return {};
    m_asked.insert(url);
    auto *self = const_cast<ChatLineModel *>(this);
    ImageLoader::load(
        self, ImageLoader::urlFromText(url),
        [self, url](const QPixmap &pixmap) {
            if (pixmap.isNull())
                return;
            self->m_pictures.insert(url, pixmap);
            emit self->pictureArrived();
        },
        {}, ImageLoader::Priority::Normal, shown);
    return m_pictures.value(url);
}
