#include "core/BlankText.h"

namespace {

// Walks in from both ends; an all-blank text ends with begin at end, giving an empty string.
template <typename IsBlank>
QString trimmed(const QString &text, IsBlank isBlank)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

namespace BlankText {

QString trimSpacesAndTabs(const QString &text)
{
    return trimmed(text, [](QChar c) { return c == u' ' || c == u'\t'; });
}

QString trimSpaceSeparators(const QString &text)
{
    // A tab is not in the space-separator category, so it is tested for separately.
    return trimmed(text, [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; });
}

} // namespace BlankText
