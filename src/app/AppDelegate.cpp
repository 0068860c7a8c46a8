/*
 * Runs the launch in two stages: launch() shows the window with a splash at once and asks the
 * clock to call finishLaunching() after kLaunchHoldMs. That second stage loads the face table,
 * starts location, pushes the first screen into a root stack, checks the release and emits
 * launched(). The position source feeds onPositionUpdated(), which stores only the first converted
 * reading and then stops the source. The release check reads both versions as single floats and
 * offers an update only when the file's is higher; accepting opens the download page.
 */
#include "app/AppDelegate.h"

#include "app/AppScenes.h"
#include "app/AppWindow.h"
#include "app/MainBoard.h"
#include "app/MessageArrivals.h"
#include "core/Session.h"
#include "data/messages/MessageRequest.h"
#include "platform/AlertPopup.h"
#include "platform/Clock.h"
#include "platform/DeviceInfo.h"
#include "platform/HttpClient.h"
#include "platform/ImageStore.h"
#include "platform/Logging.h"
#include "platform/NavBar.h"
#include "platform/PositionSource.h"
#include "platform/ScreenStack.h"
#include "platform/ServiceUrl.h"
#include "platform/Settings.h"
#include "platform/TipsCenter.h"
#include "platform/UserDefaults.h"
#include "views/account/ChooseRulerBoard.h"
#include "views/classroom/QDTGeoTransform.h"
#include "widgets/WindowFeedback.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QGeoPositionInfoSource>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QRegularExpression>
#include <QUrl>

AppDelegate *AppDelegate::instance()
{
    // Built on the first call and never deleted; it has no parent, so it lives for the rest of the
    // process.
    static AppDelegate *delegate = new AppDelegate();
    return delegate;
}

void AppDelegate::useChineseFace()
{
    // Every text is Chinese: with the desktop's default face (a Latin one) each text would go through
    // the font fallback, which loads several CJK faces of the collection; one face that has both
    // scripts costs a quarter of the start-up memory less.
    if (!QFontDatabase::hasFamily(kTextFamily))
        return;
    QFont font = QApplication::font();
    font.setFamilies({kTextFamily});
    QApplication::setFont(font);
}

void AppDelegate::launch()
{
    AppScenes::registerAll();
    useChineseFace();
    // The launch screen stays up for 2 s; the event loop keeps running under it.
    m_window = new AppWindow();
    auto *splash = new QLabel();
    splash->setPixmap(ImageStore::pixmapOnce(QStringLiteral("launch"), m_window->size()));
    splash->setAccessibleName(QStringLiteral("Kelvaro"));
    m_window->setContent(splash);
    m_window->show();
    TipsCenter::instance().setWindow(m_window);
    // Static, so the presenter set here outlives this call and is the same object on any later
    // launch() call.
    static WindowFeedback feedback;
    FeedbackPresenter::setCurrent(&feedback);
    // Connected before the hold ends, so an activation during the splash already reaches
    // applicationDidBecomeActive(), which does nothing while no main screen exists.
    connect(m_window, &AppWindow::becameActive, this, &AppDelegate::applicationDidBecomeActive);
    // Going through Clock rather than a bare timer lets a manual clock, as the start-up bench
    // uses, skip the hold by advancing it.
    Clock::callLater(kLaunchHoldMs, this, [this] { finishLaunching(); }, Qt::PreciseTimer);
}

void AppDelegate::finishLaunching()
{
    // m_window is a QPointer, so if the window was destroyed during the hold the rest of the
    // launch is skipped.
    if (!m_window)
        return;
    loadData();
    MessageArrivals::attach();
    MessageRequest::sharedInstance()->setModel(false);
    NavBar::setTitleColor(Qt::white);
    NavBar::setBackgroundImage(QStringLiteral("navi_bg"), 1, 0);
    startLocation();

    // A saved login goes straight to the main screen; otherwise the first screen is the account
    // chooser.
    Screen *first = nullptr;
    if (Session::hasLogin())
        first = MainBoard::createSharedInstance();
    else
        first = new ChooseRulerBoard;
    auto *root = new ScreenStack(QStringLiteral("root"), nullptr, m_window);
    m_window->setContent(root);
    root->push(first, false);
    checkVer();
    // Set before the signal so receivers of launched() already see isLaunched() as true; the
    // closing call then asks the main screen, when there is one, for today's check-in windows.
    m_launched = true;
    emit launched();
    applicationDidBecomeActive();
}

void AppDelegate::applicationDidBecomeActive()
{
    // Nobody has signed in yet when there is no main screen: there are no check-in windows to fetch.
    if (MainBoard *main = MainBoard::sharedInstance())
        main->getSignTime();
}

FaceTable AppDelegate::parseFaceTable(const QString &text)
{
    return FaceTable::parse(text);
}

void AppDelegate::loadData()
{
    // The face table is compiled in beside the face pictures.
    ImageStore::registerResources();
    FaceTable::loadShared(kFaceResource);
}

void AppDelegate::startLocation()
{
    QGeoPositionInfoSource *source = PositionSource::create(this);
    // No position source on this machine: the user is told to turn on location, and no coordinates
    // are stored this launch.
    if (!source) {
        AlertPopup::showMessage(kLocationAlertMessage, QStringLiteral("确定"), kLocationAlertTitle);
        return;
    }
    m_locationManager = source;
    source->setPreferredPositioningMethods(QGeoPositionInfoSource::AllPositioningMethods);
    connect(source, &QGeoPositionInfoSource::positionUpdated, this, &AppDelegate::onPositionUpdated);
    connect(source, &QGeoPositionInfoSource::errorOccurred, this, [this](QGeoPositionInfoSource::Error error) {
        qCInfo(lcApp) << "location error" << error;
        stopLocation();
    });
    source->startUpdates();
}

void AppDelegate::stopLocation()
{
    if (m_locationManager)
        m_locationManager->stopUpdates();
}

void AppDelegate::onPositionUpdated(const QGeoPositionInfo &fix)
{
    if (!m_locationManager)
        return;
    qCInfo(lcApp) << "location" << fix.coordinate();
    // The stored figures are the converted ones; the raw reading is only logged.
    const QGeoPositionInfo converted = QDTGeoTransform::locationTransformStarndardLocation(fix);
    const double latitude = converted.coordinate().latitude();
    const double longitude = converted.coordinate().longitude();
    qCInfo(lcApp) << "converted location" << longitude << latitude;
    UserDefaults::instance().setText(SessionKeys::latitude, QString::asprintf("%f", latitude));
    UserDefaults::instance().setText(SessionKeys::longitude, QString::asprintf("%f", longitude));
    // Only the first fix of a launch is taken.
    stopLocation();
    // Drops every connection from the source to this object, so neither later readings nor errors
    // reach it.
    m_locationManager->disconnect(this);
}

std::optional<float> AppDelegate::leadingNumber(const QString &text)
{
    // Optional spaces, an optional sign, digits with an optional point and fraction or a point and
    // digits, then an optional exponent; the rest is ignored. "1.2.0" captures "1.2", " .5b"
    // captures ".5", "v1" does not match and gives nullopt.
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?)"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const float value = match.captured(1).toFloat(&ok);
    return ok ? std::optional<float>(value) : std::nullopt;
}

std::optional<float> AppDelegate::versionOfFile(const QByteArray &body)
{
    // The body is percent-decoded before UTF-8 decoding, and every CR and LF is dropped, including
    // any inside JSON strings.
    QString text = QString::fromUtf8(QByteArray::fromPercentEncoding(body));
    text.remove(u'\r');
    text.remove(u'\n');
    if (text.isEmpty())
        return std::nullopt;
    QJsonParseError error;
    // A bare value at the top level is accepted by wrapping it as an array's one entry.
    const QJsonDocument document = QJsonDocument::fromJson("[" + text.toUtf8() + "]", &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    // The release is INFO.version of the first top-level value: {"INFO":{"version":"2.1"}} and
    // {"INFO":{"version":2.1}} both give 2.1; a missing key, a top-level array or another type
    // gives nullopt.
    const QJsonValue version = document.array().at(0).toObject().value(QStringLiteral("INFO")).toObject().value(
        QStringLiteral("version"));
    if (version.isDouble())
        return float(version.toDouble());
    if (version.isString())
        return leadingNumber(version.toString());
    return std::nullopt;
}

void AppDelegate::checkVer()
{
    HttpClient::getRaw(this, ServiceUrl::join(Settings::centralUrl(), kVersionPath), [this](const QByteArray &body) {
        const std::optional<float> latest = versionOfFile(body);
        const std::optional<float> installed = leadingNumber(DeviceInfo::bundleVersion());
        // No prompt when either version is unreadable or the file's is not strictly higher; as
        // floats, "1.10" and "1.1" are equal.
        if (!latest || !installed || !(*latest > *installed))
            return;
        AlertPopup::ask(QString(), kUpdateMessage, QStringLiteral("取消"), {QStringLiteral("更新")}, this,
                        [this](int index) { alertViewClickedButtonAtIndex(index); });
    });
}

void AppDelegate::alertViewClickedButtonAtIndex(int index)
{
    if (index != 1)
        return;
    // Nothing is downloaded or installed here: the deployment's download page opens in the browser.
    const QUrl page(Settings::downloadUrl());
    // Opened only when the configured address passes ServiceUrl::isWebAddress; otherwise there is
    // only a log line.
    if (ServiceUrl::isWebAddress(page))
        QDesktopServices::openUrl(page);
    else
        qCInfo(lcApp) << "no download page is set";
}
