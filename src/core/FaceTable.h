#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

// The face table: face tokens ("[微笑]") and the picture each one names ("face_1.png"), in the order
// of the table's file. The order is part of the contract: the picker hands on the last token in table
// order that names a picture, so the answer must not depend on hashing.
//
// Only well-formed tokens are kept: a "[" first, a "]" last and no other "]", so a token ends at
// its first "]" and a text can be cut into tokens by one lookup per "[".
class FaceTable
{
public:
    // The face text resource: the text "face" of type "txt", compiled in beside the face pictures.
    static inline const QString kResource = QStringLiteral(":/face.txt");

    struct Entry
    {
        QString token;
        QString image;
        bool operator==(const Entry &) const = default;
    };

    // Face table text: "image,token" lines separated by CR LF; fields after the second are ignored.
    // The later of two equal tokens wins and keeps the place of the first. A line without a comma
    // (an empty last line too) or with a malformed token is skipped.
    static FaceTable parse(QStringView text);

    // The application's table, which the face views and text helpers read: empty until loaded.
    static const FaceTable &shared();
    // Replaces the application's table (tests use faces the resource does not have).
    static void setShared(const FaceTable &table);
    // Loads the application's table from the face text resource; false (and an empty table) when it
    // cannot be read.
    static bool loadShared(const QString &resource = kResource);
    static bool isWellFormedToken(QStringView token);

    // Adds a token or gives an existing token a new picture; a malformed token is refused.
    bool insert(const QString &token, const QString &image);
    void clear();

    bool isEmpty() const { return m_entries.isEmpty(); }
    qsizetype size() const { return m_entries.size(); }
    const QList<Entry> &entries() const { return m_entries; }
    QStringList tokens() const;

    bool contains(const QString &token) const { return m_index.contains(token); }
    // The picture named by a token; empty for a token that is not in the table.
    QString image(const QString &token) const;
    // The last token in table order that names the picture; empty when none does.
    QString tokenForImage(const QString &image) const;
    // The token that begins `text`, which starts with "["; empty when no token does.
    QString tokenAtStart(QStringView text) const;

    bool operator==(const FaceTable &other) const { return m_entries == other.m_entries; }

private:
    QList<Entry> m_entries;
    QHash<QString, qsizetype> m_index;          // token -> entry
    QHash<QString, qsizetype> m_lastForImage;   // image -> last entry naming it
    qsizetype m_longestToken = 0;
};
