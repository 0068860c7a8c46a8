/*
 * Converts a KeptWrite to and from the JSON object a journal line holds, counts the messages a
 * write carries, and makes new ids. Both directions use the same kind-name table, so a kind is
 * written and read under one name. fromJson first checks the fields every entry shares, then what
 * that entry's kind must carry, and returns nothing if either check fails.
 */
#include "data/messages/KeptWrite.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonValue>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Each name here is what journals already on disk hold under "kind": renaming one leaves old
// entries unreadable.
constexpr std::array<std::pair<KeptWrite::Kind, const char *>, 7> kKindNames{{
    {KeptWrite::Kind::Lines, "lines"},
    {KeptWrite::Kind::Arrived, "arrived"},
    {KeptWrite::Kind::Sent, "sent"},
    {KeptWrite::Kind::Delete, "delete"},
    {KeptWrite::Kind::ClearCount, "clear"},
    {KeptWrite::Kind::Accept, "accept"},
    {KeptWrite::Kind::Ignore, "ignore"},
}};

} // namespace

// Lines and Arrived count their list, e.g. a "lines" array of 3 objects gives 3; a missing key
// reads as an empty array, giving 0.
int KeptWrite::messageCount() const
{
    switch (kind) {
    case Kind::Lines:
        return int(payload.value(QStringLiteral("lines")).toArray().size());
    case Kind::Arrived:
        return int(payload.value(QStringLiteral("messages")).toArray().size());
    case Kind::Sent:
        return 1;
    default:
        return 0;
    }
}

KeptWrite KeptWrite::of(Kind kind, QJsonObject payload)
{
    KeptWrite made;
    made.kind = kind;
    made.payload = std::move(payload);
    return made;
}

QJsonObject KeptWrite::toJson() const
{
    QString name;
    for (const auto &[each, text] : kKindNames) {
        if (each == kind)
            name = QString::fromLatin1(text);
    }
    // "store" is written only when set, so entries of a store's own journal omit it and read back
    // with an empty store.
    QJsonObject object{{"id", id}, {"kind", name}, {"owner", owner}, {"data", payload}};
    if (!store.isEmpty())
        object.insert(QStringLiteral("store"), store);
    return object;
}

std::optional<KeptWrite> KeptWrite::fromJson(const QJsonObject &object)
{
    // An empty string fails like a missing key, so id, owner and partner must each name something.
    const auto isText = [](const QJsonValue &value) { return value.isString() && !value.toString().isEmpty(); };
    const auto isListOfObjects = [](const QJsonValue &value) {
        if (!value.isArray())
            return false;
        const QJsonArray list = value.toArray();
        return std::all_of(list.begin(), list.end(), [](const QJsonValue &each) { return each.isObject(); });
    };
    const QString name = object.value(QStringLiteral("kind")).toString();
    const auto known = std::find_if(kKindNames.begin(), kKindNames.end(),
                                    [&name](const auto &each) { return name == QLatin1String(each.second); });
    const QJsonValue data = object.value(QStringLiteral("data"));
    const QJsonValue store = object.value(QStringLiteral("store"));
    // A missing "store" passes; a present one must be non-empty text.
    if (known == kKindNames.end() || !isText(object.value(QStringLiteral("id")))
        || !isText(object.value(QStringLiteral("owner"))) || !data.isObject()
        || !(store.isUndefined() || isText(store))) {
        return std::nullopt;
    }
    KeptWrite made;
    made.store = store.toString();
    made.kind = known->first;
    made.id = object.value(QStringLiteral("id")).toString();
    made.owner = object.value(QStringLiteral("owner")).toString();
    made.payload = data.toObject();
    // A key absent from the payload reads as undefined and fails every check below.
    const auto field = [&made](const char *key) { return made.payload.value(QLatin1String(key)); };
    bool carried = false;
    switch (made.kind) {
    case Kind::Lines:
        carried = isListOfObjects(field("lines"));
        break;
    case Kind::Arrived:
        carried = isListOfObjects(field("messages")) && field("chatOpen").isBool();
        break;
    case Kind::Sent:
        carried = field("row").isObject();
        break;
    case Kind::Delete:
    case Kind::ClearCount:
        carried = isText(field("partner"));
        break;
    case Kind::Accept:
    case Kind::Ignore:
        // Only the type of "time" is checked, so an empty string passes.
        carried = isText(field("partner")) && field("time").isString();
        break;
    }
    if (!carried)
        return std::nullopt;
    return made;
}

QString KeptWrite::newId()
{
    // Within one process the counter keeps two ids apart even in the same millisecond; time and
    // the random number are written in base 36.
    static quint64 counter = 0;
    return QStringLiteral("%1-%2-%3")
        .arg(QDateTime::currentMSecsSinceEpoch(), 0, 36)
        .arg(QRandomGenerator::global()->generate64(), 0, 36)
        .arg(++counter);
}
