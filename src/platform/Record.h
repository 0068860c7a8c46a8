#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class RecordList;
struct RecordNode;
struct RecordListNode;
struct RecordRowKeys;

// A reply's JSON object with reference semantics: copies of a Record share one mutable object, so a
// change made by one screen shows wherever the record is held (the lecture list and its detail screen
// hold the same note). Nested objects and lists are shared the same way once they have been reached.
//
// The parsed JSON is kept as it came and child records are made only when a caller reaches them, so
// wrapping a large reply costs next to nothing beyond the parse. Every reader is total: a missing field
// or a field of another JSON type reads as empty, zero or NO, never as a crash.
class Record
{
public:
    Record();                                // a new, empty object
    explicit Record(const QJsonObject &json);

    // The object parsed from JSON text (see parseJsonText); nullopt when the text is not a JSON object.
    static std::optional<Record> fromJsonText(const QByteArray &text);
    // The keys of rows of texts, made once for every row of one statement (see fromTexts).
    static std::shared_ptr<const RecordRowKeys> rowKeys(const QStringList &keys);
    // A row read from a store: texts[i] under the i-th key. Its text and integer fields are read from
    // the texts as they are; the JSON object, which costs most of a row's read, is made only when
    // something else is asked of the record (a change, a nested value, toJson).
    static Record fromTexts(const std::shared_ptr<const RecordRowKeys> &keys, QList<QString> texts);
    // JSON text parsed as QJsonDocument::fromJson does, except for invalid UTF-8: Qt refuses the whole
    // text for one bad byte, and a reply otherwise sound would be lost whole (a poll's messages, which
    // the server hands out once). Each byte that is not part of a character reads as U+FFFD instead,
    // and that is logged.
    static QJsonDocument parseJsonText(const QByteArray &text, QJsonParseError *error = nullptr);

    bool isEmpty() const;
    bool contains(const QString &key) const;
    QStringList keys() const;
    bool sameAs(const Record &other) const { return m_node == other.m_node; }

    // Text form of any scalar: numbers without a needless ".0", booleans as "1"/"0"; else "".
    QString text(const QString &key) const;
    // The same for a fixed key (the typed fields): a Latin-1 key is found without converting the
    // stored keys, which is most of a field read's cost.
    QString text(QLatin1StringView key) const;
    // The integer value of a number or of a text's leading digits (after blanks and a sign); else 0.
    int integer(const QString &key) const;
    double number(const QString &key) const;
    // The boolean value of whatever is stored: true, a non-zero number, or text starting with
    // Y, y, T, t or a digit 1-9 (after blanks, a sign and zeros). Absent reads as NO.
    bool flag(const QString &key) const;
    // The nested object or list, shared with this record; an empty detached one when absent or of
    // another type.
    Record record(const QString &key) const;
    RecordList list(const QString &key) const;
    // The raw JSON value with every change made through nested records folded in.
    QJsonValue value(const QString &key) const;

    void set(const QString &key, const QString &text);
    void set(const QString &key, const char *text) { set(key, QString::fromUtf8(text)); }
    void set(const QString &key, int number);
    void set(const QString &key, double number);
    void set(const QString &key, bool flag);
    void set(const QString &key, const Record &record);
    void set(const QString &key, const RecordList &list);
    void setValue(const QString &key, const QJsonValue &value);
    void remove(const QString &key);

    QJsonObject toJson() const;
    QByteArray toJsonText() const;

private:
    friend class RecordList;
    explicit Record(std::shared_ptr<RecordNode> node) : m_node(std::move(node)) {}

    std::shared_ptr<RecordNode> m_node;
};

// A JSON list whose object entries are shared Records.
class RecordList
{
public:
    RecordList();
    explicit RecordList(const QJsonArray &json);

    int size() const;
    bool isEmpty() const { return size() == 0; }
    bool sameAs(const RecordList &other) const { return m_node == other.m_node; }

    // The entry as a shared record; an empty detached record when out of range or not an object.
    Record at(int index) const;
    QJsonValue valueAt(int index) const;
    QString textAt(int index) const;

    void append(const Record &record);
    void append(const QJsonValue &value);
    void insert(int index, const Record &record);
    void removeAt(int index);
    void clear();

    QJsonArray toJson() const;

    // Range-for over the object entries as records.
    class const_iterator
    {
    public:
        const_iterator(const RecordList *list, int index) : m_list(list), m_index(index) {}
        Record operator*() const { return m_list->at(m_index); }
        const_iterator &operator++() { ++m_index; return *this; }
        bool operator!=(const const_iterator &other) const { return m_index != other.m_index; }

    private:
        const RecordList *m_list;
        int m_index;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    friend class Record;
    explicit RecordList(std::shared_ptr<RecordListNode> node) : m_node(std::move(node)) {}

    std::shared_ptr<RecordListNode> m_node;
};

namespace RecordText {
// Leading-integer reading shared by records and the reply envelope: blanks, an optional sign, then
// digits. nullopt when no digit follows.
std::optional<int> leadingInteger(QStringView text);
// Scalar JSON value as text (see Record::text).
QString scalarText(const QJsonValue &value);
int scalarInteger(const QJsonValue &value);
bool scalarFlag(const QJsonValue &value);
}

Q_DECLARE_METATYPE(Record)
Q_DECLARE_METATYPE(RecordList)
