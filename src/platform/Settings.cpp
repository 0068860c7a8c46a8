#include "platform/Settings.h"

#include "platform/LocalFile.h"
#include "platform/Logging.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include <utility>

namespace {
const char kDefaultCentralUrl[] = "http://127.0.0.1:18080/central/";
// A settings file is a few lines; one larger than this is not ours to parse.
constexpr qint64 kMaxConfBytes = 1024 * 1024;

// Whether the settings file can be read at all: only a regular file within the bound is, so that a
// FIFO or a device in its place never holds up the start. Said once a run.
bool isReadableConf(const QString &path)
{
    const LocalFile::Kind kind = LocalFile::kind(path);
    if (kind == LocalFile::Kind::Missing)
        return false;
    const bool usable = kind == LocalFile::Kind::RegularFile && QFileInfo(path).size() <= kMaxConfBytes;
    static bool told = false;
    if (!usable && !std::exchange(told, true))
        qCWarning(lcApp) << "the settings file is not a regular file of at most" << kMaxConfBytes
                         << "bytes; it is not read:" << path;
    return usable;
}
} // namespace

QString Settings::configFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/kelvaro");
}

QString Settings::documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/kelvaro");
}

QString Settings::value(const QString &name, const QString &fallback)
{
    const QByteArray variable = "KELVARO_" + name.toUpper().toLatin1();
    if (qEnvironmentVariableIsSet(variable.constData()))
        return qEnvironmentVariable(variable.constData());
    const QString confPath = configFolder() + QStringLiteral("/kelvaro.conf");
    if (isReadableConf(confPath)) {
        QSettings conf(confPath, QSettings::IniFormat);
        const QString key = name.toLower();
        if (conf.contains(key)) {
            // The ini reader splits an unquoted value at its commas, and a list reads as no text at
            // all; a URL with a comma in its query must come back whole.
            const QVariant stored = conf.value(key);
            if (stored.typeId() == QMetaType::QStringList)
                return stored.toStringList().join(u',');
            return stored.toString();
        }
    }
    return fallback;
}

QString Settings::centralUrl()
{
    QString url = value(QStringLiteral("CENTRAL_URL")).trimmed();
    // An empty setting (a variable exported from an unset one, say) would leave "/" as the base.
    if (url.isEmpty())
        url = QString::fromLatin1(kDefaultCentralUrl);
    if (!url.endsWith(u'/'))
        url.append(u'/');
    return url;
}

QString Settings::downloadUrl()
{
    return value(QStringLiteral("DOWNLOAD_URL")).trimmed();
}

QString Settings::bindingUrl()
{
    return value(QStringLiteral("BINDING_URL")).trimmed();
}

QString Settings::smsSignKey()
{
    static const QRegularExpression valid(QStringLiteral("^[0-9A-F]{32}$"));
    const QString key = value(QStringLiteral("SMS_SIGN_KEY")).trimmed();
    return valid.match(key).hasMatch() ? key : QString();
}

QString Settings::nmeaFile()
{
    return value(QStringLiteral("NMEA_FILE")).trimmed();
}

QString Settings::micFile()
{
    return value(QStringLiteral("MIC_FILE")).trimmed();
}

QString Settings::wifiBssid()
{
    return value(QStringLiteral("WIFI_BSSID")).trimmed();
}

QString Settings::deviceModel()
{
    return value(QStringLiteral("DEVICE_MODEL")).trimmed();
}

QString Settings::carrier()
{
    return value(QStringLiteral("CARRIER")).trimmed();
}
