#pragma once

#include <QString>

// How the forms decide that a text is empty. Line breaks always count as written: a note, a comment
// or a profile of several blank lines is sent as typed.
namespace BlankText {

// Spaces and tabs removed from both ends (the comment and note screens' rule).
QString trimSpacesAndTabs(const QString &text);
// Every Unicode space separator (U+0020, U+00A0, U+3000 and the rest) and tabs removed from both ends
// (the public-account forms' rule, whose fields are often typed with a Chinese input method).
QString trimSpaceSeparators(const QString &text);
// The length the forms' limits are counted in: UTF-16 units, so a character outside the basic plane
// counts two.
inline qsizetype units(const QString &text) { return text.size(); }

} // namespace BlankText
