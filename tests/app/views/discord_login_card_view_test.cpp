/*
 * Draws the sign-in card off screen and checks it in three states: signed out, ready with a stored
 * session, and waiting for the browser. Each test prepares the test stores, and where needed a
 * saved session or a scripted server, before it builds the controller, and only then the view on
 * top of it. Clicks go through the view and their effect is read from the controller, the
 * clipboard or the drawn items. What depends on storage or the network arrives later, so those
 * checks use the QTRY macros, which keep events running until the condition holds or time runs
 * out.
 */
#include "offscreen_view.h"
#include "platform/dotenv.h"
#include "session/auth_session.h"
#include "support/fake_url_launcher.h"
#include "support/run_task.h"
#include "support/scripted_http_server.h"
#include "support/test_stores.h"
#include "support/test_tokens.h"
#include "support/virtual_clock.h"
#include "views/sign_in/discord_login_card_controller.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QTest>

namespace {
// A token whose claims the app accepts for the next hour.
QString usableToken() {
    const qint64 exp = QDateTime::currentSecsSinceEpoch() + 3600;
    return TestTokens::withClaims(R"({"iss":"vel-mora-v2","aud":"velmora","exp":)" +
                                  QByteArray::number(exp) + "}");
}

// The path is compiled in, so the source tree has to be present where the test runs.
QUrl logo() {
    return QUrl::fromLocalFile(QStringLiteral(VELMORA_SOURCE_DIR "/assets/logo.png"));
}

// The sign-in card that `card` drives, drawn on the app's backdrop.
OffscreenView onBackdrop(DiscordLoginCardController& card) {
    return OffscreenView(
        "qrc:/velmora/test/DiscordLoginCardOnBackdrop.qml",
        {{"controller", QVariant::fromValue<QObject*>(&card)}, {"logoSource", logo()}});
}

// Reads the property by name through Qt's meta-object system, so one helper serves buttons, labels
// and fields alike. A missing property would give an empty string.
QString textOf(const OffscreenView& view, const QString& name) {
    return view.item(name)->property("text").toString();
}
} // namespace

class DiscordLoginCardViewTest : public QObject {
    Q_OBJECT

private slots:
    void withoutAStoredSessionTheCardAsksToSignIn() {
        TestStores stores;
        DiscordLoginCardController card([](const QString&, const Json&) {}, QString());
        VirtualClock::drainEvents();
        OffscreenView view = onBackdrop(card);
        QVERIFY(view.root());
        QCOMPARE(textOf(view, "mainButton"), QString("เข้าสู่ระบบด้วย Discord"));
        QVERIFY(view.item("rememberCheckBox")->isVisible());
        QVERIFY(view.item("rememberCheckBox")->property("checked").toBool());
        QVERIFY(!view.item("readyLine")->isVisible());
        QVERIFY(!view.item("signOutButton")->isVisible());
        QVERIFY(!view.item("cancelButton")->isVisible());
        QVERIFY(view.item("profileButton")->isVisible());
        QVERIFY(view.fitsInWindow("discordLoginCard"));
        view.screenshot("sign_in_card_signed_out");

        // The box starts ticked, so one click has to clear it, and the change has to reach the
        // controller and not just the drawing.
        QVERIFY(view.click("rememberCheckBox"));
        QVERIFY(!card.remember());
    }

    void aStoredSessionShowsTheReadyState() {
        TestStores stores;
        // Saved before the controller exists, because the controller looks for a stored session by
        // itself once it is built.
        runTask(AuthSession::save(usableToken(), Json{{"username", "Somchai"}, {"eos_id", "0002"}},
                                  true));
        DiscordLoginCardController card(
            [](const QString&, const Json&) {},
            QStringLiteral("ไม่สามารถเข้าถึงที่เก็บรหัสผ่านของระบบได้ กรุณาตรวจสอบ "
                           "Keyring แล้วลองใหม่"));
        // The session is read asynchronously. Building the view only after the user is known makes
        // the first frame the ready state.
        QTRY_VERIFY(card.hasUser());
        OffscreenView view = onBackdrop(card);
        QVERIFY(view.root());
        QCOMPARE(textOf(view, "readyLine"), QString("พร้อมออนไลน์: Somchai"));
        QCOMPARE(textOf(view, "mainButton"), QString("เริ่มออนไลน์"));
        QVERIFY(!view.item("rememberCheckBox")->isVisible());
        QVERIFY(view.item("signOutButton")->isVisible());
        // The message given to the constructor has to show, in red, even though the user is ready
        // to go online.
        QVERIFY(view.item("statusLine")->isVisible());
        QCOMPARE(view.item("statusLine")->property("color").value<QColor>(), QColor("#DC2626"));
        QVERIFY(view.fitsInWindow("discordLoginCard"));
        view.screenshot("sign_in_card_ready");

        QVERIFY(view.click("signOutButton"));
        // Signing out also finishes later; only then does the main button offer the sign-in again.
        QTRY_VERIFY(!card.hasUser());
        QCOMPARE(textOf(view, "mainButton"), QString("เข้าสู่ระบบด้วย Discord"));
    }

    void theLinkCanBeCopiedWhileTheBrowserIsAwaited_data() {
        QTest::addColumn<bool>("browserOpens");
        QTest::addColumn<QString>("status");
        QTest::newRow("a browser reported opened")
            << true << QString("เข้าสู่ระบบในเบราว์เซอร์ แล้วกลับมาที่แอป");
        QTest::newRow("no browser")
            << false << QString("เปิดเบราว์เซอร์ไม่ได้ กรุณาตรวจสอบเบราว์เซอร์เริ่มต้น");
    }

    void theLinkCanBeCopiedWhileTheBrowserIsAwaited() {
        QFETCH(bool, browserOpens);
        QFETCH(QString, status);
        TestStores stores;
        VirtualClock clock;
        ScriptedHttpServer service;
        // The link points at the scripted server itself, and the same bytes are later compared
        // with the field and the clipboard.
        const QByteArray link = service.url("/auth/discord/authorize?session=s-1").toEncoded();
        service.reply(
            "/auth/discord/start",
            ScriptedHttpServer::json(200, R"({"data":{"authorizeUrl":")" + link +
                                              R"(","sessionId":"s-1","pollSecret":"p"}})"));
        // The status stays pending for the whole test, so the card keeps waiting while the link is
        // copied.
        service.reply("/auth/discord/status",
                      ScriptedHttpServer::json(200, R"({"status":"pending"})"));
        // The settings are shared by the process and must name this server before the click starts
        // the sign-in; reset() at the end takes them back.
        DotEnv::instance().loadText("API_BASE_URL=" + service.url("/ruvurav").toEncoded() + "\n");
        FakeUrlLauncher browser;
        // The launcher's reported result alone separates the two rows. Either way the link is
        // offered and the sign-in can be cancelled; only the status line differs.
        browser.answer = browserOpens;
        DiscordLoginCardController card([](const QString&, const Json&) {}, QString());
        VirtualClock::drainEvents();
        OffscreenView view = onBackdrop(card);
        QVERIFY(view.root());

        QVERIFY(view.click("mainButton"));
        // The box can show only once the start request has been answered with the link, hence the
        // retry.
        QTRY_VERIFY(view.item("signInLinkBox")->isVisible());
        QTRY_COMPARE(textOf(view, "statusLine"), status);
        QCOMPARE(textOf(view, "signInLinkField"), QString::fromLatin1(link));
        QVERIFY(view.item("cancelButton")->isVisible());
        QVERIFY(view.fitsInWindow("discordLoginCard"));
        view.screenshot(browserOpens ? "sign_in_card_waiting" : "sign_in_card_no_browser");

        QVERIFY(view.click("copySignInLinkButton"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromLatin1(link));
        // The button itself confirms the copy by changing its text.
        QCOMPARE(textOf(view, "copySignInLinkButton"), QString("คัดลอกแล้ว"));

        QVERIFY(view.click("cancelButton"));
        // No retry here: cancelling has to hide the link at once, without waiting for the server.
        QVERIFY(!view.item("signInLinkBox")->isVisible());
        DotEnv::instance().reset();
    }
};

QTEST_MAIN(DiscordLoginCardViewTest)
#include "discord_login_card_view_test.moc"
