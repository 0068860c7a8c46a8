#pragma once

#include "platform/Record.h"
#include "widgets/StandInBoard.h"

// The comments of a course note (type 1) or of a public account's post (type 2); the opener hands it
// its own record, whose comment count the list keeps up to date.
class CommentListBoard : public StandInBoard
{
    Q_OBJECT
    Q_PROPERTY(int type READ type WRITE setType)
    Q_PROPERTY(Record dictNote READ dictNote WRITE setDictNote)
    Q_PROPERTY(Record dictPublic READ dictPublic WRITE setDictPublic)
public:
    explicit CommentListBoard(QWidget *parent = nullptr) : StandInBoard(QStringLiteral("评论"), Pushed, parent) {}
    void setType(int type) { m_type = type; }
    int type() const { return m_type; }
    void setDictNote(const Record &note) { m_dictNote = note; }
    Record dictNote() const { return m_dictNote; }
    void setDictPublic(const Record &post) { m_dictPublic = post; }
    Record dictPublic() const { return m_dictPublic; }

private:
    int m_type = 0;
    Record m_dictNote;
    Record m_dictPublic;
};
