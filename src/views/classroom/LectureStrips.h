#pragma once

#include <QList>
#include <QWidget>

class BaseButton;
class Record;
class RemoteImageView;
class SignalButton;
class StarView;
class TextLabel;

// The two strips at the top of the lecture screen: the lecture strip ("上一讲", the current lecture
// that opens the picker, "下一讲") and the teacher strip (avatar, name, the rating label or stars,
// and the three centre items). Their controls send the screen's signals; the screen fills them in.
class LectureStrips : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLectureStripHeight = 45;
    static constexpr int kTeacherStripHeight = 70;
    static inline const QString kLectureFormat = QStringLiteral("第%1讲");

    LectureStrips(int width, const QString &screenClass, QWidget *parent = nullptr);

    // "第%@讲" with the lecture's orderNum.
    void showLecture(const Record &lecture);
    void showAvatar(const Record &lecture);
    void setTeacherName(const QString &name);
    // The rating label while unrated, the stars once rated.
    void showRating(const Record &lecture);

    TextLabel *lbSelected() const { return m_lbSelected; }
    BaseButton *preButton() const { return m_pre; }
    BaseButton *middleButton() const { return m_middle; }
    BaseButton *nextButton() const { return m_next; }
    RemoteImageView *avatar() const { return m_avatar; }
    BaseButton *info() const { return m_info; }
    StarView *stars() const { return m_stars; }
    const QList<SignalButton *> &centerItems() const { return m_centerItems; }

private:
    void makeLectureStrip(int width, const QString &screenClass);
    void makeTeacherStrip(int width, const QString &screenClass);

    TextLabel *m_lbSelected = nullptr;
    BaseButton *m_pre = nullptr;
    BaseButton *m_middle = nullptr;
    BaseButton *m_next = nullptr;
    RemoteImageView *m_avatar = nullptr;
    TextLabel *m_teacherName = nullptr;
    BaseButton *m_info = nullptr;
    StarView *m_stars = nullptr;
    QList<SignalButton *> m_centerItems;
};
