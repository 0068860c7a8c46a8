#pragma once

#include "core/SessionRecords.h"
#include "platform/HttpRequest.h"
#include "views/account/AccountRecords.h"
#include "widgets/BaseBoard.h"

#include <QList>

class QLineEdit;

// The identity check: school and academy from their lists, name and student number. The school's
// service says whether that person exists and already has an account, which leads on to the login
// or the registration.
class VerifyBoard : public BaseBoard, public RequestResponder
{
    Q_OBJECT
public:
    static inline const QString kClass = QStringLiteral("VerifyBoard");
    static inline const QString VERIFY = QStringLiteral("VERIFY");
    static inline const QString HIDE = QStringLiteral("HIDE");
    static inline const QString PICKVIEW_SHOW = QStringLiteral("PICKVIEW_SHOW");
    static inline const QString kSchoolListPath = QStringLiteral("app/common/school_list.action");
    static inline const QString kAcademyListPath = QStringLiteral("app/common/get_academy_list.action");
    static inline const QString kValidUserPath = QStringLiteral("app/user/valid_user.action");
    static inline const QString kChooseSchoolFirst = QStringLiteral("请先选择学校");
    static inline const QString kSavedSignInUnreadable = QStringLiteral("保存的登录信息无法读取，请重新登录");
    static inline const QString kUnusableSchool = QStringLiteral("该学校的服务地址无效，请选择其他学校");

    enum Field { School, Academy, Name, StudentNumber };

    explicit VerifyBoard(QWidget *parent = nullptr);

    QLineEdit *field(Field which) const { return m_fields.value(which); }
    RecordList arraySchools() const { return m_arraySchools; }
    RecordList arrayAcademy() const { return m_arrayAcademy; }
    SchoolRecord dictSchool() const { return m_dictSchool; }
    AcademyRecord dictAcademy() const { return m_dictAcademy; }
    bool hasSchool() const { return m_hasSchool; }
    bool hasAcademy() const { return m_hasAcademy; }
    bool isSelSchool() const { return m_isSelSchool; }

    void getSchoolList();
    void getAcademyList();
    // A pick of the chooser: the name it showed and the identifier of the school or academy.
    void schoolDidChange(const QString &hanzi, const QString &idStr);
    // What a touch on an input does; false: it does not become editable.
    bool textFieldShouldBeginEditing(Field which);

    void handleRequest(HttpRequest &request) override;

    // Whether a school's service address can be used: http or https with a host.
    static bool isUsableServiceUrl(const QString &url);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void buildContent();
    void handleSignal(const QString &name);
    void verify();
    void verified(const Record &result);
    // The chooser lives in these two alone.
    void openChooser();
    void observeChoices();

    QList<QLineEdit *> m_fields;
    RecordList m_arraySchools;
    RecordList m_arrayAcademy;
    SchoolRecord m_dictSchool;
    AcademyRecord m_dictAcademy;
    bool m_hasSchool = false;
    bool m_hasAcademy = false;
    bool m_isSelSchool = false;
};
