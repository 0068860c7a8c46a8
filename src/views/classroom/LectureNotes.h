#pragma once

#include "data/notes/NoteActions.h"
#include "platform/HttpRequest.h"
#include "platform/ListView.h"
#include "platform/Record.h"

#include <QObject>
#include <QPointer>

class RemoteImageView;

// The notes of the lecture screen's current lecture: the table's rows, the notes request in either
// order, and the actions on a note (praise, delete, comment). Each reply goes to what its request
// named: a notes reply only while its lecture and order still show, an action's reply to its note.
class LectureNotes : public QObject, public RequestResponder, public ListDataSource
{
    Q_OBJECT
public:
    // screen: the lecture screen, which the rows send their signals to; table: where the rows show.
    LectureNotes(QWidget *screen, ListView *table);

    // Fetches the notes of the lecture in the current order; the latest fetch decides what shows.
    void fetch(const Record &lecture);
    // Back to the lecture and order whose notes show, after their latest fetch failed: a reply still
    // on its way for the one given up is not shown.
    void keepShown(const Record &lecture, bool hot);
    void setHot(bool hot) { m_isHot = hot; }
    bool isHot() const { return m_isHot; }
    QString orderType() const;

    void praise(const Record &note);
    void remove(const Record &note);
    void comment(const Record &note, const QString &text);

    // The note the last action concerned.
    Record selNote() const { return m_selNote; }
    void setSelNote(const Record &note) { m_selNote = note; }
    RecordList notes() const { return m_notes; }

    void reload();
    // The table is being filled from the notes, not scrolled by the user.
    bool isReloading() const { return m_reloading; }

    void handleRequest(HttpRequest &request) override;
    int numberOfRows(ListView *list) override;
    int heightOfRow(ListView *list, int row) override;
    QWidget *widgetForRow(ListView *list, int row, QWidget *reused) override;

signals:
    void commented();
    // The notes of the latest fetch are shown (also as none).
    void shown();
    // The latest fetch did not reach the school.
    void unreachable();
    void fullImageRequested(const RecordList &pics, RemoteImageView *view, int index);

private:
    void notesArrived(const HttpRequest &request, const RecordList &notes, bool found);
    bool isLatest(const HttpRequest &request) const;
    void actionDone(const NoteActions::Result &result);

    QWidget *m_screen;
    NoteActions *m_actions;
    QPointer<ListView> m_table;
    RecordList m_notes;
    Record m_selNote;
    bool m_isHot = true;
    QString m_shownLecture;   // the lecture of the latest fetch
    bool m_reloading = false;
};
