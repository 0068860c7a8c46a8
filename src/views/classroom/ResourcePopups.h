#pragma once

#include "platform/HttpRequest.h"
#include "platform/Record.h"

#include <QObject>
#include <QPointer>

#include <functional>

class CourseResource;
class DownloadPopupView;
class PreviewDataSource;
class Screen;
class UiSignal;

// A lecture's recorded lessons or handouts: the list request, the popup over the screen that asked for
// them, and what that screen does with the popup's signals. The lecture screen, my courses and a
// teacher's course page own one each; the rows send the owner's PLAY_VIDEO, OPEN_FILE and CLOSE,
// declared under the owner's class name, and the owner hands them to handle().
class ResourcePopups : public QObject, public RequestResponder
{
    Q_OBJECT
public:
    enum class Owner { ClassDetail, Curriculum, MyClass };

    static inline const QString PLAY_VIDEO = QStringLiteral("PLAY_VIDEO");
    static inline const QString OPEN_FILE = QStringLiteral("OPEN_FILE");
    static inline const QString CLOSE = QStringLiteral("CLOSE");

    static inline const QString kVideosPath = QStringLiteral("app/course/get_course_video.action");
    static inline const QString kHandoutsPath = QStringLiteral("app/course/get_course_res.action");

    ResourcePopups(Screen *owner, Owner kind);
    ~ResourcePopups() override;

    // The class name under which the owner declares the three signals.
    static QString ownerClass(Owner kind);

    // The tag of the owner's recorded-lesson or handout list request.
    static int listTag(Owner kind, bool isVideo);
    // Asks for the lecture's recorded lessons or handouts; the reply shows their popup, or the tip
    // that there are none.
    void request(bool isVideo, const Record &lecture);

    // A new popup of the kind, from the result of a resource-list reply, on top of the owner's view;
    // an earlier popup of that kind is removed first.
    DownloadPopupView *show(bool isVideo, const RecordList &resources);

    // The tip for a resource-list reply that found nothing: no popup then.
    static void showNothingFound(bool isVideo);

    // The owner's PLAY_VIDEO, OPEN_FILE or CLOSE; false for any other signal.
    bool handle(const UiSignal &signal);

    DownloadPopupView *videoPopupView() const;
    DownloadPopupView *downloadPopupView() const;
    PreviewDataSource *dataSource() const { return m_dataSource; }

    void handleRequest(HttpRequest &request) override;

    // The screen that presents the playback screen and the preview; the owner itself unless set.
    void setPresenter(std::function<Screen *()> presenter) { m_presenter = std::move(presenter); }

private:
    Screen *presenter() const;
    void close(const UiSignal &signal);
    void openFile(const QString &key);
    void playVideo(const CourseResource &lesson);

    Screen *m_owner;
    Owner m_kind;
    QPointer<DownloadPopupView> m_videoPopupView;
    QPointer<DownloadPopupView> m_downloadPopupView;
    PreviewDataSource *m_dataSource = nullptr;
    std::function<Screen *()> m_presenter;
};
