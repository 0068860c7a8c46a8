#pragma once

#include <QWidget>

// Placeholder: the resources popup over its owner's screen.
class DownloadPopupView : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
};
