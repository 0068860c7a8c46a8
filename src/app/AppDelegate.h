#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

#include "app/AppWindow.h"
#include "core/FaceTable.h"
class QGeoPositionInfo;
class QGeoPositionInfoSource;

// Starts the application, holds the one window, loads the face table, takes the first position fix of
// each launch, and checks for a newer release. The face table and the live class's flags live in
// services of their own (FaceTable::shared(), ClassMode::shared()) that every screen can reach.
class AppDelegate : public QObject
{
    Q_OBJECT
public:
    static constexpr int kLaunchHoldMs = 2000;
    // The face every text is set in, when the machine has it (scripts/setup installs it).
    static inline const QString kTextFamily = QStringLiteral("Noto Sans CJK SC");
    static inline const QString kVersionPath = QStringLiteral("download/ios/student/Tessaly_version_ios.json");
    static inline const QString kFaceResource = FaceTable::kResource;
    static inline const QString kLocationAlertTitle = QStringLiteral("提示");
    static inline const QString kLocationAlertMessage =
        QStringLiteral("需要开启定位服务,否则无法签到成功,请到设置->隐私,打开Kelvaro定位");
    static inline const QString kUpdateMessage = QStringLiteral("有新版本可供下载");

    static AppDelegate *instance();

    // The launch sequence: the splash for 2 s, then everything else in order, then "did become
    // active". Returns at once.
    void launch();
    void applicationDidBecomeActive();

    void loadData();
    void startLocation();
    void checkVer();
    void alertViewClickedButtonAtIndex(int index);

    // The version file's release as the single decimal number it is compared by; nullopt when the
    // file is not usable.
    static std::optional<float> versionOfFile(const QByteArray &body);
    // The leading decimal number of a text, as a 32-bit float (1.10 reads as 1.1, 1.2.0 as 1.2).
    static std::optional<float> leadingNumber(const QString &text);
    // Face table text: "image,token" lines separated by CR LF; the later of two equal tokens wins.
    static FaceTable parseFaceTable(const QString &text);

    AppWindow *window() const { return m_window; }
    const FaceTable &dictFace() const { return FaceTable::shared(); }
    bool isLaunched() const { return m_launched; }

signals:
    void launched();

private:
    AppDelegate() = default;
    static void useChineseFace();
    void finishLaunching();
    void onPositionUpdated(const QGeoPositionInfo &fix);
    void stopLocation();

    QPointer<AppWindow> m_window;
    QGeoPositionInfoSource *m_locationManager = nullptr;
    bool m_launched = false;
};
