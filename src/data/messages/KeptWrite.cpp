#include "data/messages/KeptWrite.h"

#include <QDateTime>
#include <QJsonArray>
#include <QRandomGenerator>

#include <array>
#include <utility>

namespace {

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

QJsonObject KeptWrite::toJson() const
{
    QString name;
    for (const auto &[each, text] : kKindNames) {
        if (each == kind)
            name = QString::fromLatin1(text);
    }
    return {{"id", id}, {"kind", name}, {"owner", owner}, {"data", payload}};
}

std::optional<KeptWrite> KeptWrite::fromJson(const QJsonObject &object)
{
    KeptWrite made;
    const QString name = object.value(QStringLiteral("kind")).toString();
    bool known = false;
    for (const auto &[each, text] : kKindNames) {
        if (name == QLatin1String(text)) {
            made.kind = each;
            known = true;
        }
    }
    made.id = object.value(QStringLiteral("id")).toString();
    made.owner = object.value(QStringLiteral("owner")).toString();
    made.payload = object.value(QStringLiteral("data")).toObject();
    if (!known || made.id.isEmpty() || !object.value(QStringLiteral("data")).isObject())
        return std::nullopt;
    return made;
}

QString KeptWrite::newId()
{
    static quint64 counter = 0;
    return QStringLiteral("%1-%2-%3")
        .arg(QDateTime::currentMSecsSinceEpoch(), 0, 36)
        .arg(QRandomGenerator::global()->generate64(), 0, 36)
        .arg(++counter);
}
