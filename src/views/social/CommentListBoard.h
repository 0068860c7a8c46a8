#pragma once

#include "platform/Record.h"
#include "widgets/StandInBoard.h"

// The comments of a course note (type 1); the lecture screen hands it the note itself, whose
// comment count the list keeps up to date.
class CommentListBoard : public StandInBoard
{
    Q_OBJECT
    Q_PROPERTY(int type READ type WRITE setType)
    Q_PROPERTY(Record dictNote READ dictNote WRITE setDictNote)
public:
    explicit CommentListBoard(QWidget *parent = nullptr) : StandInBoard(QStringLiteral("评论"), Pushed, parent) {}
    void setType(int type) { m_type = type; }
    int type() const { return m_type; }
    void setDictNote(const Record &note) { m_dictNote = note; }
    Record dictNote() const { return m_dictNote; }

private:
    int m_type = 0;
    Record m_dictNote;
};
