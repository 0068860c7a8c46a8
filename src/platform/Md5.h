#pragma once

#include <QString>

namespace Md5 {
// The MD5 digest of the text's UTF-8 bytes as 32 upper-case hexadecimal digits.
QString hexUpper(const QString &text);
}
