/*
 * Keeps one application-wide face table in a function-local static: it is built on first use and
 * replaced whole by setShared or loadShared. parse builds a table line by line through insert.
 * insert keeps entries in file order and updates two hash indexes over them: token to entry, and
 * picture to its last naming entry. tokenAtStart uses the longest token's length to bound its
 * search for the closing bracket.
 */
#include "core/FaceTable.h"

#include "platform/ImageStore.h"
#include "platform/Logging.h"

#include <QFile>

namespace {
FaceTable &sharedTable()
{
    static FaceTable table;
    return table;
}
} // namespace

const FaceTable &FaceTable::shared()
{
    return sharedTable();
}

void FaceTable::setShared(const FaceTable &table)
{
    sharedTable() = table;
}

bool FaceTable::loadShared(const QString &resource)
{
    // Cleared first so that a failed read leaves the shared table empty, not stale.
    sharedTable().clear();
    // The table is compiled in beside the face pictures.
    ImageStore::registerResources();
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcApp) << "no face table at" << resource;
        return false;
    }
    sharedTable() = parse(QString::fromUtf8(file.readAll()));
    return true;
}

FaceTable FaceTable::parse(QStringView text)
{
    FaceTable table;
    for (QStringView line : text.tokenize(u"\r\n")) {
        const qsizetype comma = line.indexOf(u',');
        if (comma < 0)
            continue;
        // For "face_1.png,[微笑],x" the token is the text between the first two commas, "[微笑]".
        // Without a second comma it runs to the line end. insert refuses a malformed token.
        const qsizetype next = line.indexOf(u',', comma + 1);
        const QStringView token = next < 0 ? line.mid(comma + 1) : line.mid(comma + 1, next - comma - 1);
        table.insert(token.toString(), line.left(comma).toString());
    }
    return table;
}

bool FaceTable::isWellFormedToken(QStringView token)
{
    return token.size() >= 2 && token.front() == u'[' && token.back() == u']'
        && token.indexOf(u']') == token.size() - 1;
}

bool FaceTable::insert(const QString &token, const QString &image)
{
    if (!isWellFormedToken(token))
        return false;
    // Replacing keeps the entry's index, so the token stays where it first appeared.
    if (const auto found = m_index.constFind(token); found != m_index.constEnd()) {
        m_entries[found.value()].image = image;
        // The old picture may have lost its last naming entry: recount the reverse lookup.
        m_lastForImage.clear();
        for (qsizetype i = 0; i < m_entries.size(); ++i)
            m_lastForImage.insert(m_entries.at(i).image, i);
        return true;
    }
    m_index.insert(token, m_entries.size());
    // A new entry is the last so far, so it becomes the picture's last naming entry without a
    // recount.
    m_lastForImage.insert(image, m_entries.size());
    m_entries.append({token, image});
    m_longestToken = std::max(m_longestToken, token.size());
    return true;
}

void FaceTable::clear()
{
    *this = FaceTable();
}

QStringList FaceTable::tokens() const
{
    QStringList list;
    list.reserve(m_entries.size());
    for (const Entry &entry : m_entries)
        list.append(entry.token);
    return list;
}

QString FaceTable::image(const QString &token) const
{
    const auto found = m_index.constFind(token);
    return found == m_index.constEnd() ? QString() : m_entries.at(found.value()).image;
}

QString FaceTable::tokenForImage(const QString &image) const
{
    const auto found = m_lastForImage.constFind(image);
    return found == m_lastForImage.constEnd() ? QString() : m_entries.at(found.value()).token;
}

QString FaceTable::tokenAtStart(QStringView text) const
{
    if (text.isEmpty() || text.front() != u'[' || m_entries.isEmpty())
        return {};
    // Every token ends at its first "]", so only the piece up to the first "]" can be one.
    const qsizetype close = text.left(m_longestToken).indexOf(u']');
    if (close < 0)
        return {};
    const QString candidate = text.left(close + 1).toString();
    return m_index.contains(candidate) ? candidate : QString();
}
