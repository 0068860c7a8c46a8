#include "DemoServer.h"
#include "app/AppScenes.h"
#include "core/Session.h"
#include "platform/AlertPopup.h"
#include "platform/HttpRequest.h"
#include "platform/KeyboardFocus.h"
#include "platform/ListView.h"
#include "platform/ListViewAccessible.h"
#include "platform/SceneFactory.h"
#include "platform/Screen.h"
#include "platform/ScreenStack.h"
#include "platform/WebView.h"
#include "support/PhoneWindow.h"
#include "support/TestHome.h"
#include "views/messages/MessagesBench.h"

#include <QAbstractItemView>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace {

// A list's rows shown in another order: its last record first and the others one further down, as a
// conversation that moved to the top or a notice that has just come puts them.
class RotatedRows : public ListDataSource
{
public:
    explicit RotatedRows(ListDataSource *source) : m_source(source) {}

    int numberOfRows(ListView *list) override { return m_source->numberOfRows(list); }
    int heightOfRow(ListView *list, int row) override { return m_source->heightOfRow(list, from(list, row)); }
    QWidget *widgetForRow(ListView *list, int row, QWidget *reused) override
    {
        return m_source->widgetForRow(list, from(list, row), reused);
    }
    QString kindOfRow(ListView *list, int row) override { return m_source->kindOfRow(list, from(list, row)); }
    bool isRowStop(ListView *list, int row) override { return m_source->isRowStop(list, from(list, row)); }
    QString keyOfRow(ListView *list, int row) override { return m_source->keyOfRow(list, from(list, row)); }

    // Where the record shown at row came from.
    int from(ListView *list, int row) { return row == 0 ? m_source->numberOfRows(list) - 1 : row - 1; }
    // Where the record of the source's row shows.
    int to(ListView *list, int row) { return row == m_source->numberOfRows(list) - 1 ? 0 : row + 1; }

private:
    ListDataSource *m_source;
};

bool rowInSight(ListView *list, int row)
{
    const QRect rect = list->rowRect(row);
    const QPoint middle = list->contentView()->mapTo(list->viewport(), rect.center());
    return !rect.isNull() && list->viewport()->rect().contains(middle);
}

// The keyboard's frame, as drawn, lies on the row's top edge.
bool framed(ListView *list, int row)
{
    const QImage shot = list->viewport()->grab().toImage();
    const int top = list->contentView()->mapTo(list->viewport(), list->rowRect(row).topLeft()).y();
    const QColor frame = QColor::fromRgb(KeyboardFocus::kFrameRgb);
    return top >= 0 && top < shot.height() && shot.pixelColor(shot.width() / 2, top) == frame;
}

} // namespace

// Every list of every screen the scene factory makes, in the demo school signed in as its student:
// reached by the keyboard, a list shows a current row in sight, framed; when its rows move, the
// keyboard stays on the record it was on. A screen added later is tried without a row of its own.
class TestListKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Pages are not what is tried here: the engine stays out.
        WebView::setEngineHeld(true);
        m_window = std::make_unique<PhoneWindow>();
        QVERIFY(m_window->isActive());
        m_demo = std::make_unique<DemoServer>(QStringLiteral(KELVARO_DEMO_DATA_DIR), [] { return Clock::now(); });
        QString error;
        QVERIFY2(m_demo->start(0, 0, &error), qPrintable(error));
        const QString base = m_demo->base() + u'/';
        Record school;
        school.set("schoolName", QStringLiteral("Kelvaro 演示大学"));
        school.set("schoolId", "1001");
        school.set("schoolServiceURL", base + "school/");
        school.set("veURL", base + "video/");
        Session::setSchool(school);
        Record user;
        user.set("id", "10001");
        user.set("sessionId", "demo-session");
        user.set("nickName", QStringLiteral("张明"));
        user.set("friendAuth", "1");
        user.set("searchAuth", "1");
        user.set("noteAuth", "1");
        Session::setUserInfo(user);
        Session::setHasLogin(true);
        AppScenes::registerAll();
        // The conversations the poll would have filed.
        for (const QString &partner : {QStringLiteral("10002"), QStringLiteral("10003"), QStringLiteral("10004")})
            MessagesBench::file(MessagesBench::conversation(partner, 1, QStringLiteral("你好") + partner));
        m_root = new ScreenStack(QStringLiteral("root"), new Screen, m_window.get());
        m_root->setGeometry(m_window->rect());
        m_root->show();
    }

    void cleanup()
    {
        while (AlertPopup *alert = AlertPopup::current())
            alert->answer(0);
        m_root->popToFirst(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void everyListShowsAndKeepsItsRow_data()
    {
        QTest::addColumn<QString>("storyboard");
        QTest::addColumn<QString>("name");
        for (const QString &storyboard : {SceneFactory::kCode, SceneFactory::kMain}) {
            for (const QString &name : SceneFactory::identifiers(storyboard))
                QTest::newRow(qPrintable(name)) << storyboard << name;
        }
    }

    void everyListShowsAndKeepsItsRow()
    {
        QFETCH(QString, storyboard);
        QFETCH(QString, name);
        auto *screen = qobject_cast<Screen *>(SceneFactory::make(storyboard, name, inputsOf(name)));
        if (!screen)
            QSKIP("not a screen of its own");
        m_root->push(screen, false);
        const QPointer<Screen> shown = screen;
        // Its first replies in, and whatever they opened answered.
        QTRY_VERIFY(!shown || shown->findChildren<HttpRequest *>().isEmpty());
        while (AlertPopup *alert = AlertPopup::current())
            alert->answer(0);
        QVERIFY(shown);

        m_window->setAttribute(Qt::WA_KeyboardFocusChange, true);
        const auto lists = screen->findChildren<ListView *>();
        for (ListView *list : lists) {
            if (!list->isVisible() || !list->dataSource() || list->rowCount() < 2)
                continue;
            const QString where = name + u' ' + list->accessibleName();
            list->setFocus(Qt::TabFocusReason);
            const int row = list->currentRow();
            QVERIFY2(row >= 0 && rowInSight(list, row), qPrintable(where));
            QVERIFY2(framed(list, row), qPrintable(where));

            const QString shows = ListViewAccessible::nameOfRow(list->rowWidget(row));
            ListDataSource *source = list->dataSource();
            RotatedRows moved(source);
            list->setDataSource(&moved);
            const int now = list->currentRow();
            const bool sameRecord = now == moved.to(list, row)
                                    || (!shows.isEmpty() && ListViewAccessible::nameOfRow(list->rowWidget(now)) == shows);
            list->setDataSource(source);
            QVERIFY2(sameRecord, qPrintable(where + QStringLiteral(": row %1 went to %2").arg(row).arg(now)));
            ++m_lists;
        }
        const auto views = screen->findChildren<QAbstractItemView *>();
        for (QAbstractItemView *view : views) {
            if (!view->isVisible() || !view->model() || view->model()->rowCount() < 2 || view->focusPolicy() == Qt::NoFocus)
                continue;
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
            view->setFocus(Qt::TabFocusReason);
            const QModelIndex current = view->currentIndex();
            QVERIFY2(current.isValid() && view->viewport()->rect().contains(view->visualRect(current).center()),
                     qPrintable(name + u' ' + view->accessibleName()));
            ++m_lists;
        }
    }

    // Not a check that passes on no list at all: the demo fills ten lists (我的消息, 通知, the roll
    // call, 我的签到 among them).
    void manyListsWereTried() { QVERIFY2(m_lists >= 10, qPrintable(QString::number(m_lists))); }

private:
    // What the screens opened from another hand over, taken from the demo: its course and a classmate.
    static SceneFactory::Inputs inputsOf(const QString &name)
    {
        Record lecture;
        lecture.set("id", "cs-1");
        lecture.set("courseId", "c-201");
        lecture.set("courseName", QStringLiteral("数据结构"));
        lecture.set("orderNum", 1);
        Record classmate;
        classmate.set("id", "10002");
        classmate.set("nickName", QStringLiteral("李小红"));
        const QHash<QString, SceneFactory::Inputs> inputs{
            {QStringLiteral("CheckinBoard"), {{"dictCourse", QVariant::fromValue(lecture)}}},
            {QStringLiteral("ClassDetailBoard"), {{"dictCourse", QVariant::fromValue(lecture)}}},
            {QStringLiteral("ChatBoard"), {{"dictFriend", QVariant::fromValue(classmate)}}},
            {QStringLiteral("StudentHomePageBoard"), {{"dictUser", QVariant::fromValue(classmate)}}},
        };
        return inputs.value(name);
    }

    TestHome m_home;
    std::unique_ptr<PhoneWindow> m_window;
    std::unique_ptr<DemoServer> m_demo;
    ScreenStack *m_root = nullptr;
    int m_lists = 0;
};

QTEST_MAIN(TestListKeyboard)
#include "tst_listkeyboard.moc"
