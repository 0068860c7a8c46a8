#pragma once

#include "data/notes/NotePublisher.h"
#include "platform/Record.h"
#include "widgets/BaseBoard.h"

#include <QImage>
#include <QPointer>

class QLabel;
class QLineEdit;
class SignalButton;

// A note made of a snapshot of the live courseware: the student writes a line about it and publishes;
// the snapshot goes up as the note's picture and the note is filed under the running class's lecture.
// While it is in front the class-mode flags keep the teacher's page turns from covering it.
class AddClipNoteBoard : public BaseBoard
{
    Q_OBJECT
    Q_PROPERTY(QImage screenImage READ screenImage WRITE setScreenImage)
    Q_PROPERTY(Record dictCourse READ dictCourse WRITE setDictCourse)
public:
    static inline const QString kClass = QStringLiteral("AddClipNoteBoard");
    static inline const QString HIDE = QStringLiteral("HIDE");
    static inline const QString DONE = QStringLiteral("DONE");
    static inline const QString CHECK = QStringLiteral("CHECK");

    static constexpr int kSnapshotWidth = 960;

    static inline const QString kEmptyAlert = QStringLiteral("请输入笔记说明");
    static inline const QString kPublishingTip = QStringLiteral("正在发布");
    static inline const QString kBusyTip = QStringLiteral("服务器繁忙，请稍后重试");
    static inline const QString kPublishedTip = QStringLiteral("发布成功");

    explicit AddClipNoteBoard(QWidget *parent = nullptr);

    QImage screenImage() const { return m_screenImage; }
    void setScreenImage(const QImage &image);
    Record dictCourse() const { return m_dictCourse; }
    void setDictCourse(const Record &course) { m_dictCourse = course; }

    // The snapshot drawn exactly 960 wide, its height in proportion.
    static QImage scaledSnapshot(const QImage &image);

    bool isCheck() const { return m_isCheck; }
    bool isPublishing() const { return m_publisher->isPublishing(); }
    PostImage *postImage() const { return m_publisher->postImage(); }
    QWidget *bg() const { return m_bg; }
    QLabel *imgContent() const { return m_imgContent; }
    SignalButton *btnCheck() const { return m_btnCheck; }
    QLineEdit *myTextField() const { return m_myTextField; }
    QWidget *bgView() const { return m_bgView; }
    SignalButton *doneButton() const { return m_doneButton; }

    void touchDoneBtn();
    void touchCheckBtn();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createViews();
    void showSnapshot();
    void hideKeyboard();
    void published(NotePublisher::Outcome outcome);

    QImage m_screenImage;
    Record m_dictCourse;
    bool m_isCheck = false;

    QWidget *m_bgView = nullptr;
    QWidget *m_bg = nullptr;
    QLabel *m_imgContent = nullptr;
    SignalButton *m_btnCheck = nullptr;
    QLineEdit *m_myTextField = nullptr;
    SignalButton *m_doneButton = nullptr;
    NotePublisher *m_publisher;
};
