#include "views/account/ChineseString.h"

#include <algorithm>

namespace {

// The punctuation and symbols that names are cleaned of; the hyphen, the ASCII question mark, the
// full-width comma, the ideographic full stop and the middle dot stay.
constexpr char16_t kSpecialCharacters[] = u",.？、 ~￥#&<>《》()[]{}【】^@/￡¤|§¨「」『』￠￢￣*（）—+$_€";

bool isSpecial(QChar c)
{
    return std::char_traits<char16_t>::find(kSpecialCharacters, std::size(kSpecialCharacters) - 1,
                                            c.unicode()) != nullptr;
}

bool isLatinWord(const QString &text)
{
    if (text.isEmpty())
        return false;
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    });
}

QString keyOf(const QString &name)
{
    if (isLatinWord(name))
        return name.left(1).toUpper() + name.mid(1).toLower();
    return ChineseString::initialsOf(name);
}

} // namespace

QString ChineseString::initialsOf(const QString &text)
{
    QString key(text.size(), Qt::Uninitialized);
    QChar *out = key.data();
    for (QChar c : text) {
        const char letter = firstLetterOfHanzi(c.unicode());
        *out++ = QChar(letter >= 'a' && letter <= 'z' ? char16_t(letter - 'a' + 'A') : char16_t(letter));
    }
    return key;
}

QString ChineseString::RemoveSpecialCharacter(const QString &text)
{
    QString cleaned = text;
    cleaned.removeIf(isSpecial);
    return cleaned;
}

QList<ChineseString> ChineseString::ReturnSortChineseArrar(const QList<ChineseString> &items)
{
    QList<ChineseString> sorted;
    sorted.reserve(items.size());
    for (const ChineseString &item : items) {
        ChineseString copy;
        copy.hanzi = RemoveSpecialCharacter(item.hanzi.trimmed());
        copy.idStr = item.idStr;
        copy.pinYin = keyOf(copy.hanzi);
        sorted.append(std::move(copy));
    }
    // Code-unit order, a prefix first: "#" before the letters, upper case before lower case.
    std::stable_sort(sorted.begin(), sorted.end(), [](const ChineseString &a, const ChineseString &b) {
        return QStringView(a.pinYin).compare(QStringView(b.pinYin), Qt::CaseSensitive) < 0;
    });
    return sorted;
}

namespace {

// A name cleaned down to nothing has an empty key; it sorts first and is filed under "#", together
// with the names that start with a digit or a sign, rather than under a title of no character.
QChar titleOf(const ChineseString &item)
{
    return item.pinYin.isEmpty() ? QChar(u'#') : item.pinYin.front();
}

} // namespace

QStringList ChineseString::IndexArray(const QList<ChineseString> &items)
{
    QStringList titles;
    for (const ChineseString &item : ReturnSortChineseArrar(items)) {
        const QString title(titleOf(item));
        if (titles.isEmpty() || titles.constLast() != title)
            titles.append(title);
    }
    return titles;
}

QList<QList<ChineseString>> ChineseString::LetterSortArray(const QList<ChineseString> &items)
{
    QList<QList<ChineseString>> sections;
    QChar open;
    for (ChineseString &item : ReturnSortChineseArrar(items)) {
        const QChar title = titleOf(item);
        if (sections.isEmpty() || title != open) {
            sections.append(QList<ChineseString>());
            open = title;
        }
        sections.last().append(std::move(item));
    }
    return sections;
}
