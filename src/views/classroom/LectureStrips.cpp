/*
 * Builds two grey bands stacked in this widget: the lecture strip at the top, 45 high, and the
 * teacher strip under it, 70 high, 115 in all. Each control gets the screen class and an event
 * name (PRE, CHOOSE, NEXT, STAR, CENTER) through setSignal, so its taps reach the screen. The
 * screen then fills the controls through showLecture, showAvatar, setTeacherName and showRating.
 * The sizes are fixed pixel positions chosen here, not taken from the given width, except for the
 * strips' own width.
 */
#include "views/classroom/LectureStrips.h"

#include "core/FaceText.h"
#include "platform/ImageStore.h"
#include "platform/Record.h"
#include "widgets/AvatarView.h"
#include "widgets/BaseBoard.h"
#include "widgets/BaseButton.h"
#include "widgets/BaseLabel.h"
#include "views/classroom/StarView.h"
#include "widgets/UiConstants.h"

#include <QLabel>

namespace {

// The text colour of the current-lecture button and of its label.
const QColor kGreen(74, 174, 61);

// A full-width band at height y; auto-fill with a changed Window colour is what makes the grey
// paint.
QWidget *strip(QWidget *parent, int y, int width, int height)
{
    auto *view = new QWidget(parent);
    view->setGeometry(0, y, width, height);
    view->setAutoFillBackground(true);
    QPalette look = view->palette();
    look.setColor(QPalette::Window, BaseBoard::backgroundGrey());
    view->setPalette(look);
    return view;
}

} // namespace

LectureStrips::LectureStrips(int width, const QString &screenClass, QWidget *parent) : QWidget(parent)
{
    setGeometry(0, 0, width, kLectureStripHeight + kTeacherStripHeight);
    makeLectureStrip(width, screenClass);
    makeTeacherStrip(width, screenClass);
}

void LectureStrips::makeLectureStrip(int width, const QString &screenClass)
{
    QWidget *lectures = strip(this, 0, width, kLectureStripHeight);
    const QFont font = FaceText::systemFont(15);
    // Buttons sit at x 10 to 78, 88 to 232 and 242 to 310, leaving 10-pixel gaps.
    m_pre = BaseButton::initBaseBtn(QStringLiteral("class_btn"), QString(), QStringLiteral("上一讲"), UiConstants::kTextGrey, font, lectures);
    m_pre->setGeometry(10, 5, 68, 35);
    m_pre->setSignal(screenClass, QStringLiteral("PRE"));

    m_middle = BaseButton::initBaseBtn(QStringLiteral("class_middle_btn"), QString(), QString(), kGreen, font, lectures);
    m_middle->setGeometry(88, 5, 144, 35);
    m_middle->setSignal(screenClass, QStringLiteral("CHOOSE"));
    // A child of the middle button, ignoring the mouse so that a tap on the text still reaches the
    // button.
    m_lbSelected = BaseLabel::initLabel(QString(), font, kGreen, Qt::AlignCenter, m_middle);
    m_lbSelected->setGeometry(0, 0, 110, 35);
    m_lbSelected->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_next = BaseButton::initBaseBtn(QStringLiteral("class_btn"), QString(), QStringLiteral("下一讲"), UiConstants::kTextGrey, font, lectures);
    m_next->setGeometry(242, 5, 68, 35);
    m_next->setSignal(screenClass, QStringLiteral("NEXT"));
}

void LectureStrips::makeTeacherStrip(int width, const QString &screenClass)
{
    QWidget *teacher = strip(this, kLectureStripHeight, width, kTeacherStripHeight);
    m_avatar = AvatarView::initFrame(QRect(10, 15, 40, 40), QStringLiteral("default_avatar"), Qt::white, teacher);
    m_avatar->setAccessibleName(QStringLiteral("老师头像"));

    m_teacherName = BaseLabel::initLabel(QString(), FaceText::systemFont(15), Qt::black, Qt::AlignLeft, teacher);
    m_teacherName->setGeometry(60, 15, 200, 20);

    // The rating label and the stars share the spot at x 60; both start hidden, and showRating
    // chooses between them.
    m_info = BaseButton::initBaseBtn(QString(), QString(), QStringLiteral("给老师评分"), UiConstants::kTextGrey,
                                     FaceText::systemFont(12), teacher);
    m_info->setGeometry(60, 35, 80, 18);
    m_info->setContentAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_info->setSignal(screenClass, QStringLiteral("STAR"));
    m_info->hide();
    m_stars = new StarView(teacher);
    m_stars->move(60, 38);
    m_stars->hide();

    // Picture and words make one real button, so the keyboard and screen readers reach the item.
    const QStringList images{QStringLiteral("teacher_play"), QStringLiteral("teacher_download"),
                             QStringLiteral("student_add")};
    const QStringList texts{QStringLiteral("播放轻课件"), QStringLiteral("下载课件"), QStringLiteral("添加好友")};
    for (int i = 0; i < int(texts.size()); ++i) {
        auto *item = new BaseButton(teacher);
        // The items land at x 150, 202 and 254, each 50 wide with a 2-pixel gap.
        item->setGeometry(150 + 52 * i, 12, 50, 50);
        // All three send the same CENTER event, so only the tag, set both ways here, tells them
        // apart.
        item->setTag(i);
        item->setProperty("tag", i);
        item->setAccessibleName(texts.at(i));
        item->setSignal(screenClass, QStringLiteral("CENTER"));
        auto *picture = new QLabel(item);
        picture->setGeometry(0, 0, 50, 30);
        picture->setAlignment(Qt::AlignCenter);
        picture->setPixmap(ImageStore::pixmap(images.at(i)));
        // The picture and the words ignore the mouse, so every tap lands on the item button.
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *label = BaseLabel::initLabel(texts.at(i), FaceText::systemFont(10), UiConstants::kTextGrey, Qt::AlignCenter, item);
        label->setGeometry(0, 30, 50, 20);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_centerItems.append(item);
    }
}

void LectureStrips::showLecture(const Record &lecture)
{
    m_lbSelected->setText(kLectureFormat.arg(lecture.text(QStringLiteral("orderNum"))));
    // The button has no text of its own, so its accessible name copies the label's.
    m_middle->setAccessibleName(m_lbSelected->text());
}

void LectureStrips::showAvatar(const Record &lecture)
{
    const QString base = lecture.text(QStringLiteral("teacherPicUrl"));
    // An empty URL is passed as empty together with default_avatar as the fallback; otherwise the
    // suffix is appended to the URL.
    m_avatar->setImageUrl(base.isEmpty() ? QString() : base + QStringLiteral("_z100x100"),
                          QStringLiteral("default_avatar"));
}

void LectureStrips::setTeacherName(const QString &name)
{
    m_teacherName->setText(name);
}

void LectureStrips::showRating(const Record &lecture)
{
    if (lecture.flag(QStringLiteral("evaluateStatus"))) {
        m_info->hide();
        m_stars->loadContent(lecture.text(QStringLiteral("evaluateScore")));
    } else {
        m_info->show();
        m_stars->hide();
    }
}
