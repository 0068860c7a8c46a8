#pragma once

#include <QPointer>
#include <QWidget>

class LumoPhotoProgressView;
class QLabel;

// The loading and failure overlay of a photo browser page: the progress ring while the picture comes,
// the failure text when it does not. It always covers the whole screen, whatever frame it is given.
class LumoPhotoLoadingView : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kFailureText = QStringLiteral("网络不给力，图片下载失败");
    static constexpr int kRingSize = 60;
    static constexpr float kStartProgress = 0.0001f;

    explicit LumoPhotoLoadingView(QWidget *parent = nullptr);

    void showLoading();
    void showFailure();
    float progress() const { return m_progress; }
    // At 1 or more the ring goes away.
    void setProgress(float progress);

    // Shown parts, for the page and its tests.
    LumoPhotoProgressView *progressView() const;   // nullptr unless the ring shows
    QLabel *failureLabel() const;                  // nullptr unless the failure text shows

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRect screenBounds() const;
    void placeChildren();

    float m_progress = 0;
    QPointer<LumoPhotoProgressView> m_progressView;
    QPointer<QLabel> m_failureLabel;
};
