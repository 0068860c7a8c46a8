#pragma once

#include "views/account/HanziInitials.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// One name offered by the school and academy chooser. The chooser's sections and index strip order
// Chinese names the way a phone book does: by the pinyin initial of each character.
struct ChineseString
{
    QString hanzi;   // the name shown
    QString pinYin;  // the sort and index key: upper-case initials, or a capitalized Latin word
    QString idStr;   // the school's or academy's identifier; a null text when the entry had none

    // The initials of every UTF-16 unit of text, upper-cased in order ("#" outside the table): the
    // search key of an item built from a name as the list gave it.
    static QString initialsOf(const QString &text);

    // text without any of the punctuation and symbols that names are cleaned of.
    static QString RemoveSpecialCharacter(const QString &text);
    // New items with cleaned names and their keys, sorted by key; items of equal key keep their order.
    static QList<ChineseString> ReturnSortChineseArrar(const QList<ChineseString> &items);
    // The section titles: the first character of each key, once, in sorted order; "#" for an empty key.
    static QStringList IndexArray(const QList<ChineseString> &items);
    // The sorted, cleaned items cut into sections, one per title of IndexArray.
    static QList<QList<ChineseString>> LetterSortArray(const QList<ChineseString> &items);

    bool operator==(const ChineseString &other) const = default;
};

Q_DECLARE_METATYPE(ChineseString)
