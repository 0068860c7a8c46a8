/*
 * Record and RecordList wrap JSON objects and arrays in nodes that keep the parsed JSON plus the
 * child nodes already reached, so record(), list() and at() hand back handles onto one shared
 * child and writes through them are seen by the parent. toJson() and value() fold reached children
 * back in by recursing through foldObject and foldList. A store row starts as a bare list of texts
 * paired with shared RecordRowKeys; text(), integer() and contains() read those texts directly,
 * and anything needing json() turns the row into its object once. RecordText reads JSON scalars
 * leniently as text, integer or flag.
 */
#include "platform/Record.h"

#include "platform/Logging.h"

#include <QHash>
#include <QJsonDocument>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

// Made once per key list by Record::rowKeys and shared by every row read with it; keys[i] names
// texts[i] of each row.
struct RecordRowKeys
{
    QStringList keys;
    // A row's object starts as a copy of one that has every key: setting a value in place costs half
    // of inserting its key anew.
    QJsonObject blank;
    // Where each key's value sits among the object's keys, which it keeps sorted.
    QList<qsizetype> places;
};

// A node keeps its JSON as parsed and, beside it, the child nodes that callers have reached. A
// reached child owns its part of the data from then on; toJson() folds the children back in. A row
// read from a store keeps its texts instead until its object is needed.
struct RecordNode
{
    struct StoreRow
    {
        std::shared_ptr<const RecordRowKeys> keys;
        QList<QString> texts;
    };

    // The first call on a store row builds its object for good; const Record methods reach this
    // because the node sits behind a shared_ptr.
    QJsonObject &json()
    {
        if (row)
            makeObject();
        return object;
    }

    // The row's text under key; nullptr when the row has no such key. Of two equal keys the last
    // counts, as it does in the object.
    template<typename Key>
    const QString *rowText(Key key) const
    {
        const QStringList &keys = row->keys->keys;
        // Only the first min(texts, keys) positions are searched: with keys {"id","name"} and
        // texts {"7"}, "name" is not found.
        for (qsizetype i = std::min(row->texts.size(), keys.size()); i-- > 0;) {
            if (keys.at(i) == key)
                return &row->texts.at(i);
        }
        return nullptr;
    }

    // Copies blank and writes each text through the iterator at its sorted place; of two equal
    // keys both places name one slot, written in order, so the last text stays.
    void makeObject()
    {
        const RecordRowKeys &keys = *row->keys;
        QJsonObject made = keys.blank;
        const QJsonObject::iterator first = made.begin();
        const qsizetype count = std::min(row->texts.size(), keys.keys.size());
        for (qsizetype i = 0; i < count; ++i)
            (first + keys.places.at(i)).value() = row->texts.at(i);
        object = std::move(made);
        // Dropping the row sends every later read to the object instead of the texts.
        row.reset();
    }

    QJsonObject object;
    // While a key is here, this node's own JSON under that key is stale or an empty placeholder,
    // and the child is what counts.
    QHash<QString, std::shared_ptr<RecordNode>> objects;
    QHash<QString, std::shared_ptr<RecordListNode>> lists;
    // Set while the data is only a row's texts; apart, so that every other record stays as small.
    std::unique_ptr<StoreRow> row;
};

struct RecordListNode
{
    QJsonArray json;
    // Same length as json once any entry has been reached; null where an entry was not reached
    // or is not an object.
    QList<std::shared_ptr<RecordNode>> objects;

    // Slots are made only once an entry is reached, so a list read only by size() or valueAt()
    // costs none; resize pads with nulls.
    void ensureSlots()
    {
        if (objects.size() != json.size())
            objects.resize(json.size());
    }
};

namespace {

QJsonObject foldObject(RecordNode &node);

// Entries added by append(Record) hold an empty object in json until their node is folded in here.
QJsonArray foldList(const RecordListNode &node)
{
    if (node.objects.isEmpty())
        return node.json;
    QJsonArray out = node.json;
    for (int i = 0; i < node.objects.size(); ++i) {
        if (node.objects.at(i))
            out[i] = foldObject(*node.objects.at(i));
    }
    return out;
}

// Takes a non-const node because json() may first build a store row's object.
QJsonObject foldObject(RecordNode &node)
{
    if (node.objects.isEmpty() && node.lists.isEmpty())
        return node.json();
    QJsonObject out = node.json();
    for (auto it = node.objects.cbegin(); it != node.objects.cend(); ++it)
        out.insert(it.key(), foldObject(*it.value()));
    for (auto it = node.lists.cbegin(); it != node.lists.cend(); ++it)
        out.insert(it.key(), foldList(*it.value()));
    return out;
}

// A reached child wins over the JSON, since after record() or set() the JSON under that key is
// stale or a placeholder.
QJsonValue rawValue(RecordNode &node, const QString &key)
{
    if (auto it = node.objects.constFind(key); it != node.objects.cend())
        return foldObject(*it.value());
    if (auto it = node.lists.constFind(key); it != node.lists.cend())
        return foldList(*it.value());
    return node.json().value(key);
}

// Reads a field in place: making a QJsonValue for every read is most of what a read costs, and a
// list screen reads a field or two of every entry.
template<typename Key>
QString fieldText(const QJsonObject &json, Key key)
{
    const auto it = json.constFind(key);
    if (it == json.constEnd())
        return QString();
    const QJsonValueConstRef value = it.value();
    // Other values go through scalarText: 3.0 gives "3", true gives "1", an object or array gives
    // an empty text.
    return value.isString() ? value.toString() : RecordText::scalarText(value);
}

// A row's text as its object would give it: a field the object holds is never a null string.
QString rowFieldText(const QString *text)
{
    if (!text)
        return QString();
    return text->isNull() ? QStringLiteral("") : *text;
}

} // namespace

namespace RecordText {

// Skips spaces and one sign, then reads digits up to the first non-digit: "  -42kg" gives -42,
// while "abc" or a lone "-" gives nullopt. Digits past int's range are still read but no longer
// added, and the value is capped at int's maximum before the sign is applied.
std::optional<int> leadingInteger(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    const qsizetype firstDigit = i;
    qint64 value = 0;
    while (i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9') {
        if (value < std::numeric_limits<int>::max())
            value = value * 10 + (text.at(i).unicode() - u'0');
        ++i;
    }
    if (i == firstDigit)
        return std::nullopt;
    value = std::min<qint64>(value, std::numeric_limits<int>::max());
    return int(negative ? -value : value);
}

// Whole numbers under 1e15 in size print without a point (12.0 gives "12"); others use up to 15
// significant digits, so 0.1 gives "0.1". Null, undefined, objects and arrays give a null string.
QString scalarText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return QString();
    }
}

// Doubles truncate toward zero and are clamped into int: 3.9 gives 3, -3.9 gives -3, 1e12 gives
// int's maximum; NaN and infinities give 0.
int scalarInteger(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return leadingInteger(value.toString()).value_or(0);
    case QJsonValue::Double: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return 0;
        return int(std::clamp<double>(std::trunc(d), std::numeric_limits<int>::min(),
                                      std::numeric_limits<int>::max()));
    }
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return 0;
    }
}

// A string is true when, after spaces, one sign and any leading zeros, it starts with Y, y, T, t
// or 1 to 9: "yes", "true" and "007" are true; "0", "", "no" and "0.5" are false.
bool scalarFlag(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        return value.toDouble() != 0.0;
    case QJsonValue::String: {
        const QString text = value.toString();
        qsizetype i = 0;
        while (i < text.size() && text.at(i).isSpace())
            ++i;
        if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+'))
            ++i;
        while (i < text.size() && text.at(i) == u'0')
            ++i;
        if (i >= text.size())
            return false;
        const QChar c = text.at(i);
        return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
    }
    default:
        return false;
    }
}

} // namespace RecordText

// ---- Record ----

Record::Record() : m_node(std::make_shared<RecordNode>()) {}

Record::Record(const QJsonObject &json) : m_node(std::make_shared<RecordNode>())
{
    m_node->object = json;
}

// blank is filled in key order but keeps its keys sorted, so places holds each key's sorted
// position: keys {"name","id"} give places {1,0}.
std::shared_ptr<const RecordRowKeys> Record::rowKeys(const QStringList &keys)
{
    auto made = std::make_shared<RecordRowKeys>();
    made->keys = keys;
    for (const QString &key : keys)
        made->blank.insert(key, QString());
    made->places.reserve(keys.size());
    for (const QString &key : keys)
        made->places.append(made->blank.constFind(key) - made->blank.constBegin());
    return made;
}

// Nothing checks texts against keys here; rowText and makeObject use only the shorter length.
Record Record::fromTexts(const std::shared_ptr<const RecordRowKeys> &keys, QList<QString> texts)
{
    auto node = std::make_shared<RecordNode>();
    node->row = std::make_unique<RecordNode::StoreRow>(RecordNode::StoreRow{keys, std::move(texts)});
    return Record(std::move(node));
}

QJsonDocument Record::parseJsonText(const QByteArray &text, QJsonParseError *error)
{
    // Valid input is parsed as it is, with no decode and re-encode.
    if (QByteArrayView(text).isValidUtf8())
        return QJsonDocument::fromJson(text, error);
    // Decoding replaces every byte that is not part of a character with U+FFFD; encoding again gives
    // sound UTF-8.
    const QString decoded = QString::fromUtf8(text);
    qCWarning(lcNet) << "JSON text of" << text.size()
                     << "bytes holds invalid UTF-8; read with U+FFFD in place of each bad byte";
    return QJsonDocument::fromJson(decoded.toUtf8(), error);
}

// A parse error, or a top-level array or scalar, gives nullopt; "{}" gives an empty Record.
std::optional<Record> Record::fromJsonText(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = parseJsonText(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return Record(document.object());
}

// Goes through json(), so a store row is built into its object here.
bool Record::isEmpty() const
{
    return m_node->json().isEmpty() && m_node->objects.isEmpty() && m_node->lists.isEmpty();
}

// A store row answers from its texts without building the object.
bool Record::contains(const QString &key) const
{
    if (m_node->row)
        return m_node->rowText(QStringView(key)) != nullptr;
    return m_node->json().contains(key);
}

// Keys come sorted, from the object; a store row is built first.
QStringList Record::keys() const
{
    return m_node->json().keys();
}

QString Record::text(const QString &key) const
{
    if (m_node->row)
        return rowFieldText(m_node->rowText(QStringView(key)));
    return fieldText(m_node->json(), QStringView(key));
}

QString Record::text(QLatin1StringView key) const
{
    if (m_node->row)
        return rowFieldText(m_node->rowText(key));
    return fieldText(m_node->json(), key);
}

// A store row's text goes straight to leadingInteger, as scalarInteger would treat the same text
// in the object.
int Record::integer(const QString &key) const
{
    if (m_node->row) {
        const QString *found = m_node->rowText(QStringView(key));
        return found ? RecordText::leadingInteger(*found).value_or(0) : 0;
    }
    return RecordText::scalarInteger(m_node->json().value(key));
}

double Record::number(const QString &key) const
{
    const QJsonValue value = m_node->json().value(key);
    if (value.isString()) {
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        return ok ? d : double(RecordText::scalarInteger(value));
    }
    if (value.isBool())
        return value.toBool() ? 1.0 : 0.0;
    return value.toDouble();
}

bool Record::flag(const QString &key) const
{
    return RecordText::scalarFlag(m_node->json().value(key));
}

// The first call caches a child node and later calls return that same node, so changes through
// either handle reach toJson. A key not holding an object gives a fresh empty Record tied to
// nothing, and writes to it stay there.
Record Record::record(const QString &key) const
{
    if (auto it = m_node->objects.constFind(key); it != m_node->objects.cend())
        return Record(it.value());
    const QJsonValue value = m_node->json().value(key);
    if (!value.isObject())
        return Record();
    auto child = std::make_shared<RecordNode>();
    child->object = value.toObject();
    m_node->objects.insert(key, child);
    return Record(child);
}

RecordList Record::list(const QString &key) const
{
    if (auto it = m_node->lists.constFind(key); it != m_node->lists.cend())
        return RecordList(it.value());
    // As with record(): the first call caches the child, and a non-array gives an unlinked empty
    // list.
    const QJsonValue value = m_node->json().value(key);
    if (!value.isArray())
        return RecordList();
    auto child = std::make_shared<RecordListNode>();
    child->json = value.toArray();
    m_node->lists.insert(key, child);
    return RecordList(child);
}

QJsonValue Record::value(const QString &key) const
{
    return rawValue(*m_node, key);
}

// Cached children go first, so toJson() and value() see the new value rather than a stale child.
void Record::setValue(const QString &key, const QJsonValue &value)
{
    m_node->objects.remove(key);
    m_node->lists.remove(key);
    m_node->json().insert(key, value);
}

void Record::set(const QString &key, const QString &text) { setValue(key, text); }
void Record::set(const QString &key, int number) { setValue(key, number); }
void Record::set(const QString &key, double number) { setValue(key, number); }
void Record::set(const QString &key, bool flag) { setValue(key, flag); }

// Shares the given record's node instead of copying its data, so later changes made through that
// record show up in this one's toJson().
void Record::set(const QString &key, const Record &record)
{
    m_node->lists.remove(key);
    // Keep a placeholder in the JSON so contains() and keys() see the field; the node holds the data.
    m_node->json().insert(key, QJsonObject());
    m_node->objects.insert(key, record.m_node);
}

void Record::set(const QString &key, const RecordList &list)
{
    m_node->objects.remove(key);
    // The empty array is a placeholder, as in set(key, Record); the shared list node holds the
    // entries.
    m_node->json().insert(key, QJsonArray());
    m_node->lists.insert(key, list.m_node);
}

void Record::remove(const QString &key)
{
    m_node->objects.remove(key);
    m_node->lists.remove(key);
    m_node->json().remove(key);
}

QJsonObject Record::toJson() const
{
    return foldObject(*m_node);
}

QByteArray Record::toJsonText() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

// ---- RecordList ----

RecordList::RecordList() : m_node(std::make_shared<RecordListNode>()) {}

RecordList::RecordList(const QJsonArray &json) : m_node(std::make_shared<RecordListNode>())
{
    m_node->json = json;
}

// Counts appended records too, since each puts a placeholder in json.
int RecordList::size() const
{
    return int(m_node->json.size());
}

// A non-object entry gives an empty Record not tied to the list.
Record RecordList::at(int index) const
{
    if (index < 0 || index >= size())
        return Record();
    m_node->ensureSlots();
    if (const auto &node = m_node->objects.at(index))
        return Record(node);
    const QJsonValue value = m_node->json.at(index);
    if (!value.isObject())
        return Record();
    auto child = std::make_shared<RecordNode>();
    child->object = value.toObject();
    m_node->objects[index] = child;
    return Record(child);
}

QJsonValue RecordList::valueAt(int index) const
{
    if (index < 0 || index >= size())
        return QJsonValue(QJsonValue::Undefined);
    // The length check is needed because objects stays empty until an entry is reached; an
    // out-of-range index gives Undefined, which textAt turns into an empty text.
    if (index < m_node->objects.size() && m_node->objects.at(index))
        return foldObject(*m_node->objects.at(index));
    return m_node->json.at(index);
}

QString RecordList::textAt(int index) const
{
    return RecordText::scalarText(valueAt(index));
}

void RecordList::append(const Record &record)
{
    // Making the slots before growing keeps json and objects the same length, so index i in each
    // names one entry.
    m_node->ensureSlots();
    m_node->json.append(QJsonObject());
    m_node->objects.append(record.m_node);
}

void RecordList::append(const QJsonValue &value)
{
    m_node->ensureSlots();
    m_node->json.append(value);
    m_node->objects.append(nullptr);
}

void RecordList::insert(int index, const Record &record)
{
    // An index past either end is clamped: -3 inserts first, size() + 5 appends.
    index = std::clamp(index, 0, size());
    m_node->ensureSlots();
    m_node->json.insert(index, QJsonObject());
    m_node->objects.insert(index, record.m_node);
}

void RecordList::removeAt(int index)
{
    if (index < 0 || index >= size())
        return;
    m_node->ensureSlots();
    m_node->json.removeAt(index);
    m_node->objects.removeAt(index);
}

void RecordList::clear()
{
    // Records already handed out keep their nodes but no longer belong to this list.
    m_node->json = QJsonArray();
    m_node->objects.clear();
}

QJsonArray RecordList::toJson() const
{
    return foldList(*m_node);
}
