#include "widgets/BaseViewController.h"

#include "platform/HttpRequest.h"

BaseViewController::BaseViewController(QWidget *parent) : Screen(parent) {}

BaseViewController::~BaseViewController()
{
    // Deleting a request aborts it without a callback; doing it here, before the subclass parts
    // are gone from under QObject's own child clean-up, keeps the order the overlay relies on.
    qDeleteAll(findChildren<HttpRequest *>(QString(), Qt::FindDirectChildrenOnly));
}
