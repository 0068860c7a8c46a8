/*
 * A Qt Test suite for the public-account application form. init() makes a fresh CreateAccountView
 * inside a Screen pushed on the bench root, and lets both the logo upload and the application
 * succeed. The helpers act as a user would. pickLogo() scripts the photo picker's next picture and
 * goes through the choice sheet. fill() sets the name and description. tap() clicks at the
 * control's spot on the window. The tests cover the order of the form's checks, what each reply
 * status does to the form, how the logo is resized and uploaded, cancelling at the uploader's
 * alert, and focus and layout. cleanup() dismisses everything left open before the next init.
 */
#include "core/PostImage.h"
#include "platform/AlertPopup.h"
#include "platform/ChoiceSheet.h"
#include "platform/PhotoPicker.h"
#include "platform/RemoteImageView.h"
#include "platform/SignalButton.h"
#include "platform/SignalTextView.h"
#include "platform/TipsCenter.h"
#include "support/TestHome.h"
#include "support/UserPause.h"
#include "views/classroom/ClassroomBench.h"
#include "views/social/CreateAccountView.h"
#include "views/social/PublicCreateSuccessBoard.h"

#include <QBuffer>
#include <QImageReader>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

namespace {

const QString kUpload = ClassroomBench::path(PostImage::kPath);
const QString kCreate = ClassroomBench::path(CreateAccountView::kPath);
// The upload reply below returns this address, and the application must send it back as picUrl.
const QString kLogoUrl = QStringLiteral("http://img.example/logo.jpg");

QImage picture(int width, int height)
{
    // A solid picture of the given size. Only its dimensions matter to the tests.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    return image;
}

QString repeated(const QString &unit, int times)
{
    return unit.repeated(times);
}

} // namespace

// The application form for a public account: its checks, the logo upload and the answers.
class TestCreateAccountView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_bench.isReady()); }

    void init()
    {
        // The upload reply's "url" is what the form later sends as the logo's address.
        m_bench.server.setReply(kUpload, FakeReply::envelope(QJsonObject{{"id", "5"}, {"url", kLogoUrl}}));
        m_bench.server.setReply(kCreate, FakeReply::envelope(QJsonObject()));
        m_host = new Screen;
        m_bench.root->push(m_host, false);
        // The form sits 50 points down in a 320 by 404 area of its host. loadContent() builds its
        // controls before it is shown.
        m_form = new CreateAccountView(QRect(0, 50, 320, 404), m_host);
        m_form->loadContent();
        m_form->show();
    }

    void cleanup()
    {
        // These are loops, because a test may leave more than one alert or sheet stacked.
        while (AlertPopup *alert = AlertPopup::current())
            alert->answer(0);
        while (ChoiceSheet *sheet = ChoiceSheet::current())
            sheet->cancel();
        TipsCenter::instance().dismissTips();
        // A scripted pick the test never used must not answer the next test's picker.
        PhotoPicker::clearScript();
        m_bench.root->popToFirst(false);
        // Widgets removed by the pop are deleted only when their deferred deletes are delivered.
        // Doing that here keeps them from lingering into the next form.
        pauseForInput(m_bench.window.get());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_bench.server.clearRequests();
    }

    void checks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("logo");
        QTest::addColumn<QString>("tip");   // empty: the application goes ahead

        // Each of these characters is one UTF-16 unit, so the lengths here are 12 and 50 units.
        const QString name12 = repeated(QStringLiteral("名"), 12);
        const QString about50 = repeated(QStringLiteral("简"), 50);
        // The padding mixes an ideographic space, a space, a tab and a no-break space, to check
        // that all of them are trimmed before measuring.
        const QString pad = QStringLiteral("\u3000 \t\u00a0");
        // The multi-line input hands a no-break space back as a plain one, so its padding leaves it out.
        const QString linePad = QStringLiteral("\u3000 \t");
        QTest::newRow("name of 12 units") << name12 << QStringLiteral("简介") << true << QString();
        QTest::newRow("name of 13 units") << name12 + "x" << QStringLiteral("简介") << true
                                          << CreateAccountView::kLongNameTip;
        // Eleven letters plus one character outside the BMP (a surrogate pair) make 13 units, one
        // over the name limit.
        QTest::newRow("astral character counts two") << repeated("a", 11) + QStringLiteral("\U0001F600")
                                                     << QStringLiteral("简介") << true << CreateAccountView::kLongNameTip;
        // Once the padding is trimmed the name is 12 units, so it passes. It is still sent with
        // its padding.
        QTest::newRow("name of 12 in wide spaces and tabs") << pad + name12 + pad << QStringLiteral("简介") << true
                                                            << QString();
        QTest::newRow("description of 50 units") << QStringLiteral("社团") << about50 << true << QString();
        QTest::newRow("description of 51 units") << QStringLiteral("社团") << about50 + "x" << true
                                                 << CreateAccountView::kLongDescriptionTip;
        QTest::newRow("description of 50 padded") << QStringLiteral("社团") << linePad + about50 + linePad << true << QString();
        // Two ideographic spaces trim to nothing, so they count as no name.
        QTest::newRow("name of wide spaces only") << QStringLiteral("\u3000\u3000") << QStringLiteral("简介") << true
                                                  << CreateAccountView::kNoNameTip;
        QTest::newRow("description of blanks only") << QStringLiteral("社团") << pad << true
                                                    << CreateAccountView::kNoDescriptionTip;
        // Unlike the blank padding, a description of line breaks alone is not rejected.
        QTest::newRow("description of line breaks only is written") << QStringLiteral("社团") << QStringLiteral("\n\n")
                                                                    << true << QString();
        QTest::newRow("no logo") << QStringLiteral("社团") << QStringLiteral("简介") << false
                                 << CreateAccountView::kNoLogoTip;
        // The order: the first failing check speaks alone.
        QTest::newRow("empty name before no logo") << QString() << QStringLiteral("简介") << false
                                                   << CreateAccountView::kNoNameTip;
        // Here the name is too long and the description empty. The description check still wins,
        // because it comes earlier.
        QTest::newRow("empty description before long name") << name12 + "x" << QString() << true
                                                             << CreateAccountView::kNoDescriptionTip;
        QTest::newRow("long name before long description") << name12 + "x" << about50 + "x" << true
                                                           << CreateAccountView::kLongNameTip;
        QTest::newRow("long description before no logo") << QStringLiteral("社团") << about50 + "x" << false
                                                         << CreateAccountView::kLongDescriptionTip;
    }

    void checks()
    {
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(bool, logo);
        QFETCH(QString, tip);
        // The logo is picked before the inputs are filled, since picking goes through the sheet
        // and picker.
        if (logo)
            pickLogo(picture(100, 100));
        fill(name, description);
        tap(doneButton());
        if (!tip.isEmpty()) {
            QCOMPARE(TipsCenter::instance().currentText(), tip);
            // No upload object is made when a check fails.
            QVERIFY(!m_form->postImage());
            return;
        }
        // A passing form starts the upload under a loading tip. The application follows once the
        // logo is up.
        QVERIFY(TipsCenter::instance().isLoading());
        QCOMPARE(TipsCenter::instance().currentText(), CreateAccountView::kBusyTip);
        QTRY_COMPARE(m_bench.server.requestCount(kCreate), 1);
        // Measured trimmed, sent as typed.
        const RecordedRequest sent = m_bench.server.requests(kCreate).first();
        // The fields are compared in sending order. The id is the signed-in user's, and the
        // session travels as a header.
        QCOMPARE(sent.fieldNames(), (QStringList{"id", "name", "description", "picUrl"}));
        QCOMPARE(sent.field("id"), QStringLiteral("1024"));
        QCOMPARE(sent.field("name"), name);
        QCOMPARE(sent.field("description"), description);
        QCOMPARE(sent.field("picUrl"), kLogoUrl);
        QCOMPARE(sent.header("sessionId"), QByteArray("SESSION-1"));
    }

    void outcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("emptied");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("tip");

        // Status 0 opens the success board and empties the form. Status 1 shows the service's
        // message and empties it. Status 2 says nothing and keeps the form. Status 3 shows the
        // message and keeps it.
        QTest::newRow("0 granted") << 0 << true << true << QString();
        QTest::newRow("1 refused, start over") << 1 << true << false << QStringLiteral("名称已被使用");
        QTest::newRow("2 nothing said") << 2 << false << false << QString();
        QTest::newRow("3 refused, keep the form") << 3 << false << false << QStringLiteral("名称已被使用");
    }

    void outcomes()
    {
        QFETCH(int, status);
        QFETCH(bool, emptied);
        QFETCH(bool, confirmed);
        QFETCH(QString, tip);
        // Every refusal carries the same message, so the expected tip can be the message or
        // nothing.
        m_bench.server.setReply(kCreate, status == 0 ? FakeReply::envelope(QJsonObject())
                                                     : FakeReply::failure(status, QStringLiteral("名称已被使用")));
        pickLogo(picture(100, 100));
        fill(QStringLiteral("摄影社"), QStringLiteral("拍校园"));
        tap(doneButton());
        ClassroomBench::waitForReplies(m_form);
        QTRY_COMPARE(m_bench.server.requestCount(kCreate), 1);
        // The loading tip must be gone before the tip text is compared.
        QTRY_VERIFY(!TipsCenter::instance().isLoading());

        QCOMPARE(TipsCenter::instance().currentText(), tip);
        QCOMPARE(qobject_cast<PublicCreateSuccessBoard *>(m_bench.root->top()) != nullptr, confirmed);
        QCOMPARE(m_form->field()->text().isEmpty(), emptied);
        QCOMPARE(m_form->textView()->text().isEmpty(), emptied);
        // An emptied form also drops the picked logo, which is what the second attempt below
        // relies on.
        QCOMPARE(m_form->imgTemp().isNull(), emptied);
        if (confirmed)
            QCOMPARE(m_bench.root->top()->title(), QStringLiteral("申请公众号"));

        // An emptied form needs a new logo.
        Clock::advance(2000);
        // Pops the success board, if any, so Done is tapped on the form again.
        m_bench.root->popTo(m_host, false);
        TipsCenter::instance().dismissTips();
        fill(QStringLiteral("摄影社"), QStringLiteral("拍校园"));
        tap(doneButton());
        // A kept form still has its logo, so the second attempt gets past every check to the busy
        // tip. An emptied one stops at the missing logo.
        QCOMPARE(TipsCenter::instance().currentText(),
                 emptied ? CreateAccountView::kNoLogoTip : CreateAccountView::kBusyTip);
    }

    // The picker's picture, made 640 wide only when wider, goes up as the logo of no account yet.
    void logos_data()
    {
        QTest::addColumn<QSize>("picked");
        QTest::addColumn<QSize>("uploaded");
        QTest::newRow("600 wide stays") << QSize(600, 600) << QSize(600, 600);
        // Only wider pictures are resized, keeping the ratio: 1280 by 960 is halved to 640 by 480.
        QTest::newRow("1280 wide comes to 640") << QSize(1280, 960) << QSize(640, 480);
    }

    void logos()
    {
        QFETCH(QSize, picked);
        QFETCH(QSize, uploaded);
        pickLogo(picture(picked.width(), picked.height()));
        // The resize happens at pick time. Nothing is uploaded until Done is tapped.
        QCOMPARE(m_form->imgTemp().size(), uploaded);
        QVERIFY(m_bench.server.requests(kUpload).isEmpty());

        fill(QStringLiteral("摄影社"), QStringLiteral("拍校园"));
        tap(doneButton());
        QTRY_COMPARE(m_bench.server.requestCount(kCreate), 1);
        const RecordedRequest upload = m_bench.server.requests(kUpload).first();
        QCOMPARE(upload.field("bisType"), QStringLiteral("2"));
        // With no account yet, the upload carries no organisation id.
        QVERIFY(!upload.fieldNames().contains("publicOrgId"));
        // QBuffer takes a non-const pointer but is only read here. QImageReader gets the size from
        // the uploaded bytes' header, so the test checks what was actually sent.
        QBuffer bytes(const_cast<QByteArray *>(&upload.files.first().bytes));
        QCOMPARE(QImageReader(&bytes).size(), uploaded);
    }

    // Giving the logo up at the uploader's question, answered above the busy tip, takes the tip down,
    // sends no application and keeps the form.
    void aDeclinedLogoKeepsTheForm()
    {
        // A refused upload makes the uploader ask, through an alert, whether to give the logo up.
        m_bench.server.setReply(kUpload, FakeReply::failure(1, QStringLiteral("上传失败")));
        pickLogo(picture(100, 100));
        fill(QStringLiteral("摄影社"), QStringLiteral("拍校园"));
        tap(doneButton());
        QTRY_VERIFY(AlertPopup::current());
        // The alert appears while the busy tip is still loading. That is the stacking this test
        // covers.
        QVERIFY(TipsCenter::instance().isLoading());
        pauseForInput(m_bench.window.get());
        // The button is found by its title on whichever alert is current.
        tap(alertButton(PostImage::kCancelTitle));
        QTRY_VERIFY(!TipsCenter::instance().isShowing());
        QCOMPARE(m_bench.server.requestCount(kCreate), 0);
        QCOMPARE(m_form->field()->text(), QStringLiteral("摄影社"));
        // The picked logo stays, as do the texts.
        QVERIFY(!m_form->imgTemp().isNull());
    }

    // Nothing covers the form here: clicking into an input leaves every control under the pointer.
    void clickingIntoTheInputsMovesNothing()
    {
        SignalButton *done = doneButton();
        QWidget *window = m_bench.window.get();
        const QList<QWidget *> controls{m_form->field(), m_form->textView(), done};
        QList<QPoint> before;
        for (QWidget *control : controls)
            before.append(control->mapTo(window, QPoint()));
        // Each input in turn is tapped and must take focus. Nothing on the window may move as a
        // result.
        for (QWidget *input : {static_cast<QWidget *>(m_form->field()), static_cast<QWidget *>(m_form->textView())}) {
            tap(input);
            QTRY_VERIFY(input->hasFocus());
            // Delivers any layout or scroll work the focus change posted, before positions are
            // compared.
            QCoreApplication::processEvents();
            for (qsizetype i = 0; i < controls.size(); ++i)
                QCOMPARE(controls[i]->mapTo(window, QPoint()), before[i]);
        }
    }

    // Tab walks the form's controls only: the page they lie on has nothing to scroll and shows no
    // frame, so it is no stop.
    void tabWalksOnlyTheControls()
    {
        SignalButton *logo = m_form->logo()->findChild<SignalButton *>();
        const QList<QWidget *> controls{logo, m_form->field(), m_form->textView(), doneButton()};
        QVERIFY(!controls.contains(nullptr));
        // The walk starts at the logo button and takes one Tab for each remaining control. The
        // expected focus order is logo, name, description, Done.
        logo->setFocus(Qt::TabFocusReason);
        QList<QWidget *> walked{QApplication::focusWidget()};
        for (int i = 1; i < controls.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walked.append(QApplication::focusWidget());
        }
        QCOMPARE(walked, controls);
        logo->setFocus(Qt::TabFocusReason);
        // Shift+Tab back from the first control must not stop on the scroll view that holds the
        // form.
        QTest::keyClick(logo, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(QApplication::focusWidget() != static_cast<QWidget *>(m_form->myScrollView()));
    }

private:
    // The scripted picture answers the picker's next pick. Choice 1 of the sheet is the photo
    // album.
    void pickLogo(const QImage &image)
    {
        PhotoPicker::scriptNextPick(image);
        tap(m_form->logo()->findChild<SignalButton *>());
        ChoiceSheet *sheet = ChoiceSheet::current();
        QVERIFY(sheet);
        QCOMPARE(sheet->choiceTitles(), (QStringList{"拍照", "从相册选择"}));
        sheet->choose(1);
        // The first wait is for the picked picture. The second is for the picker to be removed
        // from the host, so later taps reach the form.
        QTRY_VERIFY(!m_form->imgTemp().isNull());
        QTRY_VERIFY(m_host->findChildren<PhotoPicker *>().isEmpty());
        pauseForInput(m_bench.window.get());
    }

    void fill(const QString &name, const QString &description)
    {
        m_form->field()->setText(name);
        m_form->textView()->setText(description);
    }

    SignalButton *doneButton() const
    {
        // Done is found by its title, and the result is null if absent. tap() then fails the test
        // with QVERIFY.
        for (SignalButton *button : m_form->findChildren<SignalButton *>()) {
            if (button->title() == QStringLiteral("完成"))
                return button;
        }
        return nullptr;
    }

    static SignalButton *alertButton(const QString &title)
    {
        AlertPopup *alert = AlertPopup::current();
        if (!alert)
            return nullptr;
        for (SignalButton *button : alert->findChildren<SignalButton *>()) {
            if (button->title() == title)
                return button;
        }
        return nullptr;
    }

    // A tap where the control shows on the window, so whatever lies over it takes the tap.
    void tap(QWidget *control)
    {
        QVERIFY(control);
        QWidget *window = m_bench.window.get();
        // The click is sent to the window's handle at the control's mapped centre, not to the
        // control itself.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          control->mapTo(window, control->rect().center()));
    }

    TestHome m_home;
    ClassroomBench m_bench;
    Screen *m_host = nullptr;
    CreateAccountView *m_form = nullptr;
};

QTEST_MAIN(TestCreateAccountView)
#include "tst_createaccountview.moc"
