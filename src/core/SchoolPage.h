#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// The addresses of the school service's web pages (tests, questions, explanations): the service's
// base and the page's path, "?machineType=phone", then the fields in the order given, the user's id
// among them where the page expects it. Each value is percent-encoded as the request convention
// encodes form fields, so an id that holds '&', '=', '+' or a space stays one value; the pages are
// fetched with a plain GET, without the session header.
namespace SchoolPage {

using Fields = QList<QPair<QString, QString>>;

QUrl address(const QString &path, const Fields &fields);

// The common form: the record id under its name, then "id" with the signed-in user's id.
QUrl address(const QString &path, const QString &recordKey, const QString &recordId);

} // namespace SchoolPage
