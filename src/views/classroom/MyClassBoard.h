#pragma once

#include "platform/HttpRequest.h"
#include "widgets/BaseBoard.h"

class CourseCards;
class ListView;
class ResourcePopups;

// The student's own courses, the first part of the me tab, which shows it inside its content area
// and owns the navigation bar. Its handout preview and playback screen open over the whole main
// screen, not inside the tab's area.
class MyClassBoard : public BaseBoard, public RequestResponder
{
    Q_OBJECT
public:
    static inline const QString kClass = QStringLiteral("MyClassBoard");
    static inline const QString kCoursesPath = QStringLiteral("app/my/get_my_course.action");
    static constexpr int kCoursesTag = 9527;

    explicit MyClassBoard(QWidget *parent = nullptr);
    ~MyClassBoard() override;

    CourseCards *cards() const { return m_cards; }
    ResourcePopups *resources() const { return m_resources; }
    ListView *myTableView() const { return m_myScrollView; }

    void handleRequest(HttpRequest &request) override;

private:
    void createViews();
    void getMyClassList();

    ResourcePopups *m_resources = nullptr;
    CourseCards *m_cards = nullptr;
};
