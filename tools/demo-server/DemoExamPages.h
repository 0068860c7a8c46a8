#pragma once

#include "DemoExamBank.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The school's test pages as the app's web views show them: small pages for a 320-point-wide
// screen, with no resource from elsewhere. The scripts the app runs in a page ("commitAnswer()",
// "commitQuesAnswer()") read the record ids from the page's own address, so that nothing the address
// carries is written into the script.
namespace DemoExamPages {

// A whole page: title, the body's HTML, and the script (empty: none).
QByteArray page(const QString &title, const QString &body, const QString &script = QString());
// One question with its choices as inputs named "q<number>" (radio, or check boxes for 多选题).
QString questionForm(int number, const DemoQuestion &question);
QString escaped(const QString &text);

// The class test: the demo course's first questions, commitAnswer() and the 交卷 button.
QByteArray testPage(const DemoExamRecord &record);
// The explanations of one test: all questions, the one at index only, or the wrong ones only.
QByteArray explanationPage(const DemoExamRecord &record, std::optional<int> only, bool wrongOnly);
// The wrong answers of one test with their history: the test's attempt, then the later practice.
QByteArray errorHistoryPage(const DemoExamRecord &record);
// A page that says what is missing.
QByteArray notFoundPage(const QString &title, const QString &text);

} // namespace DemoExamPages
