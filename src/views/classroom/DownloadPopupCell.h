#pragma once

#include "core/CourseRecords.h"
#include "platform/HttpRequest.h"
#include "platform/SignalTarget.h"
#include "platform/UiSignal.h"

#include <QWidget>

#include <map>
#include <memory>

class QLabel;
class QSaveFile;
class TextLabel;

// One row of the resources popup: a recorded lesson to play, or a handout to download and then open.
// Whether a handout is downloaded is read from the file cache at every binding, so a handout fetched
// once shows as downloaded in every popup and after a restart. The row downloads by itself (it is the
// responder of its requests, several at once if need be) and stores each body under the title of
// the row that started it; playing, opening and closing are the owner's, reached by UI signal.
class DownloadPopupCell : public QWidget, public UiSignalReceiver, public RequestResponder
{
    Q_OBJECT
public:
    static inline const QString kClass = QStringLiteral("DownloadPopupCell");
    static inline const QString DOWNLOAD = QStringLiteral("DOWNLOAD");
    static inline const QString kReuseIdentifier = QStringLiteral("cell");
    static inline const QString kPlayText = QStringLiteral("播放");
    static inline const QString kDownloadedText = QStringLiteral("已下载");
    static inline const QString kDownloadingText = QStringLiteral("正在下载");
    static inline const QString kDownloadName = QStringLiteral("下载");
    static inline const QString kCreditsPath = QStringLiteral("app/integral/stu_down_res.action");
    static constexpr int kHeight = 50;

    explicit DownloadPopupCell(QWidget *parent = nullptr);
    ~DownloadPopupCell() override;

    void setDict(const CourseResource &dict) { m_dict = dict; }
    CourseResource dict() const { return m_dict; }
    void setIsVideo(bool isVideo) { m_isVideo = isVideo; }
    bool isVideo() const { return m_isVideo; }
    void setIsCurriculum(bool isCurriculum) { m_isCurriculum = isCurriculum; }
    bool isCurriculum() const { return m_isCurriculum; }
    void setIsMyClass(bool isMyClass) { m_isMyClass = isMyClass; }
    bool isMyClass() const { return m_isMyClass; }

    // Binds the views and the tap to the row and the flags; a row has one tap at a time.
    void load();
    // What a tap on the row does, as bound by the last load().
    void tap();
    SignalTarget tapTarget() const { return m_tap; }

    // "name.resExtName": the row's title and, for a handout, its file cache key.
    static QString titleOf(const CourseResource &resource);
    // The class under which the owner that the flags name declares its signals.
    static QString ownerClass(bool isCurriculum, bool isMyClass);
    bool isDownloading(const QString &title) const;

    TextLabel *title() const { return m_title; }
    QLabel *icon() const { return m_icon; }
    TextLabel *status() const { return m_status; }

    bool receiveUiSignal(const UiSignal &signal) override;
    void handleRequest(HttpRequest &request) override;
    // Reports a finished download to the school service, which credits the student for it.
    void downloadHaveGold();

private:
    void download(const QString &url);
    void showStatus(const QString &text);
    void showDownloadPicture();
    void failDownload();

    CourseResource m_dict;
    bool m_isVideo = false;
    bool m_isCurriculum = false;
    bool m_isMyClass = false;
    SignalTarget m_tap;
    TextLabel *m_title;
    QLabel *m_icon;
    TextLabel *m_status;
    // The downloads under way: each writes the file of the title it started with.
    struct Download
    {
        QString title;
        std::unique_ptr<QSaveFile> file;
    };
    std::map<const HttpRequest *, Download> m_downloads;
};
