/*
 * Runs the identity check: school and academy are chosen from lists, and name and student number
 * are typed. The school list comes from the central address under tag 9527. The academy list comes
 * from the chosen school's service address under tag 9528, and verification goes there too under
 * tag 9529. A read-only school or academy field opens a modal ZVRSchoolChooseViewController, and
 * m_isSelSchool records which field the pick is for. The pick returns as a notification that
 * schoolDidChange applies. m_hasSchool and m_dictSchool gate both the academy list and
 * verification. A verified person then goes on to LoginBoard or SignupBoard.
 */
#include "views/account/VerifyBoard.h"

#include "core/ReplyHandling.h"
#include "core/Session.h"
#include "platform/AlertPopup.h"
#include "platform/NotificationCenter.h"
#include "platform/ScreenStack.h"
#include "platform/ServiceUrl.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"
#include "views/account/AccountForms.h"
#include "views/account/ChineseString.h"
#include "views/account/LoginBoard.h"
#include "views/account/SignupBoard.h"
#include "views/account/ZVRSchoolChooseViewController.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QUrl>

namespace {
const QString kEmptyListTitle = QStringLiteral("温馨提示");
const QString kEmptyListMessage = QStringLiteral("选学校时需要开启一下手机网络\n完成后即可用教室wifi");
} // namespace

VerifyBoard::VerifyBoard(QWidget *parent) : BaseBoard(parent)
{
    onEvent(CREATE_VIEWS, [this](const UiSignal &) {
        showNaviBar();
        setTitle(QStringLiteral("身份验证"));
        buildContent();
        // The school list is asked for once, when views are created. A chooser opened before the
        // reply arrives shows an empty list with its alert.
        getSchoolList();
        observeChoices();
    });
    // No way back: the role chooser below is passed through, not visited.
    onEvent(WILL_APPEAR, [this](const UiSignal &) {
        if (ScreenStack *own = stack())
            own->setNavBarHidden(false, true);
    });
    // A saved sign-in that could not be read has signed the student out: said once, where they sign
    // in again. An alert, as a tip would go with the school list's reply.
    onEvent(DID_APPEAR, [](const UiSignal &) {
        if (UserDefaults::instance().takeUnreadableNotice())
            AlertPopup::showMessage(kSavedSignInUnreadable, QStringLiteral("确定"));
    });
    onSignals(kClass, [this](const UiSignal &signal) { handleSignal(signal.name()); });
}

bool VerifyBoard::isUsableServiceUrl(const QString &url)
{
    // Strict parsing makes a malformed address invalid rather than tolerantly corrected, so it
    // fails the web-address check.
    return ServiceUrl::isWebAddress(QUrl(url, QUrl::StrictMode));
}

void VerifyBoard::buildContent()
{
    const QString titles[] = {QStringLiteral("学校:"), QStringLiteral("院系:"), QStringLiteral("姓名:"),
                              QStringLiteral("学号:")};
    const QString names[] = {QStringLiteral("学校"), QStringLiteral("院系"), QStringLiteral("姓名"),
                             QStringLiteral("学号")};
    for (int i = School; i <= StudentNumber; ++i) {
        // Each row sits 45 px below the previous one, starting at y 20.
        const int y = 20 + 45 * i;
        AccountForms::label(this, titles[i], 14, Qt::black, Qt::AlignLeft, QRect(20, y, 100, 30));
        QLineEdit *input = AccountForms::borderedInput(this, QRect(75, y, 220, 30), 10);
        input->setAccessibleName(names[i]);
        if (i == School || i == Academy) {
            // Chosen from a list, never typed: a touch, Enter or Space opens the list.
            AccountForms::setRightView(input, QStringLiteral("arrow1"), 30);
            input->setReadOnly(true);
            input->setCursor(Qt::PointingHandCursor);
            // Only the two list fields are filtered. eventFilter finds them again by their index
            // in m_fields.
            input->installEventFilter(this);
        }
        m_fields.append(input);
    }
    // Enter in the name moves on to the student number. Enter there just drops the focus.
    connect(m_fields[Name], &QLineEdit::returnPressed, m_fields[StudentNumber], [this] {
        m_fields[StudentNumber]->setFocus();
    });
    connect(m_fields[StudentNumber], &QLineEdit::returnPressed, m_fields[StudentNumber], &QWidget::clearFocus);

    AccountForms::bigButton(this, QStringLiteral("身份验证"), QRect(10, 210, 300, 40), kClass, VERIFY);
}

bool VerifyBoard::eventFilter(QObject *watched, QEvent *event)
{
    // indexOf gives -1 for any object not in m_fields, and that falls through to the base filter.
    const int which = m_fields.indexOf(qobject_cast<QLineEdit *>(watched));
    if (which != School && which != Academy)
        return BaseBoard::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        textFieldShouldBeginEditing(Field(which));
        // The press is consumed so that the read-only line edit never places a cursor or starts a
        // selection.
        return true;
    }
    if (event->type() == QEvent::FocusIn) {
        // Focus coming back by tab, as when the chooser closes, would select the chosen name.
        QMetaObject::invokeMethod(m_fields[which], &QLineEdit::deselect, Qt::QueuedConnection);
        return BaseBoard::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            textFieldShouldBeginEditing(Field(which));
            return true;
        }
    }
    return BaseBoard::eventFilter(watched, event);
}

void VerifyBoard::mousePressEvent(QMouseEvent *event)
{
    BaseBoard::mousePressEvent(event);
    UiSignal::send(this, kClass, HIDE);
}

bool VerifyBoard::textFieldShouldBeginEditing(Field which)
{
    if (which == Name || which == StudentNumber)
        return true;
    // The academy list belongs to a school, so the academy field does nothing until one is chosen.
    if (which == Academy && !m_hasSchool) {
        AlertPopup::showMessage(kChooseSchoolFirst, QStringLiteral("确定"));
        return false;
    }
    // This must be set before the chooser opens, because openChooser and schoolDidChange both read
    // it.
    m_isSelSchool = which == School;
    // The chooser opens by way of the PICKVIEW_SHOW signal, handleSignal and openChooser.
    UiSignal::send(this, kClass, PICKVIEW_SHOW);
    return false;
}

void VerifyBoard::handleSignal(const QString &name)
{
    if (name == VERIFY) {
        verify();
    } else if (name == HIDE) {
        m_fields[Name]->clearFocus();
        m_fields[StudentNumber]->clearFocus();
    } else if (name == PICKVIEW_SHOW) {
        openChooser();
    }
}

void VerifyBoard::getSchoolList()
{
    HttpRequest::post(this, ServiceUrl::join(Settings::centralUrl(), kSchoolListPath))->setTag(9527).send();
}

void VerifyBoard::getAcademyList()
{
    HttpRequest::post(this, ServiceUrl::join(m_dictSchool.schoolServiceURL(), kAcademyListPath))
        ->setTag(9528)
        .send();
}

void VerifyBoard::schoolDidChange(const QString &hanzi, const QString &idStr)
{
    // An academy id not in m_arrayAcademy leaves the name shown but m_hasAcademy false. verify
    // then sends an empty academyId.
    if (!m_isSelSchool) {
        m_fields[Academy]->setText(hanzi);
        m_hasAcademy = false;
        m_dictAcademy = AcademyRecord();
        for (const Record &entry : m_arrayAcademy) {
            if (entry.text(QStringLiteral("id")) == idStr) {
                m_dictAcademy = entry;
                m_hasAcademy = true;
                break;
            }
        }
        return;
    }

    m_fields[School]->setText(hanzi);
    // A new school clears the academy, because the chosen academy came from the previous school's
    // list.
    m_fields[Academy]->clear();
    m_hasAcademy = false;
    m_dictAcademy = AcademyRecord();
    SchoolRecord chosen;
    bool found = false;
    for (const Record &entry : m_arraySchools) {
        if (entry.text(QStringLiteral("schoolId")) == idStr) {
            chosen = entry;
            found = true;
            break;
        }
    }
    if (!found || !isUsableServiceUrl(chosen.schoolServiceURL())) {
        // Every later request goes to the chosen school's address. A school without a web address is
        // not chosen at all, and neither is the one before it: the name shown never stands for
        // another school.
        m_fields[School]->clear();
        m_hasSchool = false;
        m_dictSchool = SchoolRecord();
        // An id missing from the list clears the field without a tip. Only a school found without
        // a usable address is reported.
        if (found)
            FeedbackPresenter::current().showFailureTip(kUnusableSchool);
        return;
    }
    m_dictSchool = chosen;
    m_hasSchool = true;
    // The school is stored in the session before its academy list is asked for.
    Session::setSchool(chosen);
    getAcademyList();
}

void VerifyBoard::verify()
{
    // Without a school there is no service to ask.
    if (!m_hasSchool) {
        AlertPopup::showMessage(kChooseSchoolFirst, QStringLiteral("确定"));
        return;
    }
    HttpRequest *request =
        HttpRequest::post(this, ServiceUrl::join(m_dictSchool.schoolServiceURL(), kValidUserPath));
    request->setTag(9529);
    request->param(QStringLiteral("userType"), QStringLiteral("1"))
        .param(QStringLiteral("academyId"), m_hasAcademy ? m_dictAcademy.id() : QString())
        .param(QStringLiteral("name"), AccountForms::typed(m_fields[Name]->text()))
        .param(QStringLiteral("stuNum"), AccountForms::typed(m_fields[StudentNumber]->text()))
        .send();
}

void VerifyBoard::verified(const Record &result)
{
    // A board that is not on a stack has nowhere to push the next screen, so the reply is dropped.
    ScreenStack *own = stack();
    if (!own)
        return;
    const VerifiedUserRecord user(result);
    Screen *next = nullptr;
    // validStatus true opens login and false opens registration. Either screen gets the user and
    // school before it is pushed, so its CREATE_VIEWS sees them.
    if (user.validStatus()) {
        auto *login = new LoginBoard;
        login->setDictUser(user);
        login->setDictSchool(m_dictSchool);
        next = login;
    } else {
        auto *signup = new SignupBoard;
        signup->setDictUser(user);
        signup->setDictSchool(m_dictSchool);
        next = signup;
    }
    own->push(next, true);
}

void VerifyBoard::handleRequest(HttpRequest &request)
{
    const Reply reply = readReply(request, {TransportFailure::NetworkAlert, ServerFailure::TipUnless110, true});
    // Failures have already been reported by readReply according to the options passed.
    if (!reply.isSuccess())
        return;
    switch (reply.tag) {
    case 9527:
        // Each reply replaces the whole list, and the next chooser is built from it.
        m_arraySchools = reply.envelope.resultList();
        break;
    case 9528:
        m_arrayAcademy = reply.envelope.resultList();
        break;
    case 9529:
        // A person is an object; anything else cannot open either screen.
        if (reply.envelope.result().isObject())
            verified(reply.envelope.resultRecord());
        else
            FeedbackPresenter::current().showFailureTip(kMalformedReplyText);
        break;
    default:
        break;
    }
}

// The school and academy chooser: the items it offers, and the pick it reports.

void VerifyBoard::openChooser()
{
    // School entries are read through schoolName and schoolId, academy entries through name and
    // id.
    const RecordList &entries = m_isSelSchool ? m_arraySchools : m_arrayAcademy;
    const QString nameKey = m_isSelSchool ? QStringLiteral("schoolName") : QStringLiteral("name");
    const QString idKey = m_isSelSchool ? QStringLiteral("schoolId") : QStringLiteral("id");
    QList<ChineseString> items;
    for (int i = 0; i < entries.size(); ++i) {
        const Record entry = entries.at(i);
        ChineseString item;
        item.hanzi = entry.text(nameKey);
        item.idStr = entry.text(idKey);
        // The initials feed the chooser's index titles and letter sections, which are built from
        // the same items.
        item.pinYin = ChineseString::initialsOf(item.hanzi);
        items.append(item);
    }
    auto *chooser = new ZVRSchoolChooseViewController;
    chooser->setTitle(m_isSelSchool ? QStringLiteral("选择学校") : QStringLiteral("选择学院"));
    chooser->setSchoolArray(items);
    chooser->setSectionIndexTitlesArr(ChineseString::IndexArray(items));
    chooser->setSectionArr(ChineseString::LetterSortArray(items));
    presentModal(new ScreenStack(QStringLiteral("schoolChooser"), chooser), true);
    // Over the chooser, which opens all the same, empty.
    if (items.isEmpty())
        AlertPopup::showMessage(kEmptyListMessage, QStringLiteral("确定"), kEmptyListTitle);
}

void VerifyBoard::observeChoices()
{
    NotificationCenter::instance().addObserver(
        this, ZVRSchoolChooseViewController::ZVRSchoolDidChangeNotification, [this](const Notification &note) {
            const QVariant picked = note.userInfo.value(ZVRSchoolChooseViewController::ZVRSelectSchool);
            // A notification without a ChineseString under ZVRSelectSchool changes nothing.
            if (!picked.canConvert<ChineseString>())
                return;
            const ChineseString item = picked.value<ChineseString>();
            schoolDidChange(item.hanzi, item.idStr);
        });
}
