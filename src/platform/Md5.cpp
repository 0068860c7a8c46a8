/*
 * Hashes the text's UTF-8 bytes with MD5 and returns the digest as upper-case hexadecimal text.
 */
#include "platform/Md5.h"

#include <QCryptographicHash>

namespace Md5 {
QString hexUpper(const QString &text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}
}
