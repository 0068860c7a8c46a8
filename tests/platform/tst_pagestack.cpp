#include "platform/ListView.h"
#include "platform/PageStack.h"

#include "support/KeyboardReach.h"
#include "support/PhoneWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// A page as the tabs have them: a field over a list of rows.
class ListPage : public QWidget, public ListDataSource
{
public:
    explicit ListPage(const QString &name, QWidget *parent = nullptr) : QWidget(parent)
    {
        setObjectName(name);
        field = new QLineEdit(this);
        field->setObjectName(name + QStringLiteral(".field"));
        field->setGeometry(0, 0, 320, 40);
        list = new ListView(this);
        list->setObjectName(name + QStringLiteral(".list"));
        list->setGeometry(0, 40, 320, 300);
        list->setDataSource(this);
    }

    int numberOfRows(ListView *) override { return 40; }
    int heightOfRow(ListView *, int) override { return 50; }
    QWidget *widgetForRow(ListView *, int row, QWidget *reused) override
    {
        auto *button = qobject_cast<QPushButton *>(reused);
        if (!button)
            button = new QPushButton;
        button->setFocusPolicy(Qt::NoFocus);
        button->setText(QString::number(row));
        return button;
    }

    QLineEdit *field;
    ListView *list;
};

} // namespace

// Pages in one place: only the one in front is reached, and the others keep what they hold.
class TestPageStack : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_window = std::make_unique<PhoneWindow>();
        QVERIFY(m_window->isActive());
        m_stack = new PageStack(m_window.get());
        m_stack->setGeometry(0, 50, 320, 404);
        m_stack->show();
        for (const QString &name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
            auto *page = new ListPage(name, m_stack);
            m_stack->addPage(page);
            m_pages.append(page);
        }
    }

    void cleanup()
    {
        m_pages.clear();
        m_window.reset();
    }

    void onlyThePageInFrontIsReached()
    {
        QCOMPARE(m_stack->front(), m_pages.at(0));
        for (ListPage *front : std::as_const(m_pages)) {
            m_stack->bringToFront(front);
            QCOMPARE(m_stack->front(), front);
            QCOMPARE(front->geometry(), m_stack->rect());
            for (ListPage *page : std::as_const(m_pages))
                QCOMPARE(KeyboardReach::reaches(m_stack, page), page == front);
        }
    }

    // What the student left on a page is there when it comes back: the scroll position, the text
    // typed, the list's current row; a focus on the page going behind moves to the one in front.
    void aPageBehindKeepsWhatItHolds()
    {
        ListPage *a = m_pages.at(0);
        a->list->setContentOffset(QPoint(0, 730));
        a->list->setFocus();
        a->list->setCurrentRow(17);
        a->field->setText(QStringLiteral("小鱼"));
        m_stack->bringToFront(m_pages.at(1));
        QVERIFY(!a->isVisible());
        QVERIFY(m_pages.at(1)->isAncestorOf(QApplication::focusWidget()));
        m_stack->bringToFront(a);
        QCOMPARE(a->list->contentOffset(), QPoint(0, 730));
        QCOMPARE(a->list->currentRow(), 17);
        QCOMPARE(a->field->text(), QStringLiteral("小鱼"));
    }

private:
    std::unique_ptr<PhoneWindow> m_window;
    PageStack *m_stack = nullptr;
    QList<ListPage *> m_pages;
};

QTEST_MAIN(TestPageStack)
#include "tst_pagestack.moc"
