/*
 * Runs the update policy through sequences of card checks, version events, skips and sign-outs,
 * and checks the state, code and banner left at the end. Table rows hold the steps as strings,
 * which apply() turns into calls on one policy object. The remaining tests look at the message a
 * version event returns, at the download link chosen for each platform, and at a reply that cannot
 * be decoded.
 */
#include "card/update_policy.h"

#include <QTest>

// QTest keeps table cells as QVariant values, so both enums must be known to the meta-type system
// before addColumn and QFETCH can use them.
Q_DECLARE_METATYPE(UpdatePolicy::State)
Q_DECLARE_METATYPE(UpdatePlatform)

namespace {

// Carries no MSIX link. The pointer has to stay valid only for the statement that uses the event,
// which is why a step may pass the data of a temporary QByteArray.
Json versionEvent(bool forced, bool fresh, const char* lastVersion) {
    return {{"isForceUpdate", forced},
            {"hasNewVersion", fresh},
            {"minVersion", "3.1.1.0"},
            {"lastVersion", lastVersion},
            {"downloadUrl", "https://dl.example/app.zip"}};
}

// Applies one step: "loaded", "refused" or "refused:<code>", "unreachable", "belowMinimum",
// "recommended:<version>", "forced", "current", "skipWithCard", "skipWithoutCard", "signedOut".
void apply(UpdatePolicy& policy, const QString& step) {
    // Takes what follows the first colon: "refused:403" gives "403", and plain "refused" gives an
    // empty string, which becomes a refusal without a code.
    const QString argument = step.section(':', 1);
    if (step == "loaded")
        policy.noteCardLoaded();
    else if (step.startsWith("refused"))
        policy.noteCheckRefused(argument.isEmpty() ? std::nullopt
                                                   : std::optional(argument.toInt()));
    else if (step == "unreachable")
        policy.noteUnreachable();
    else if (step == "belowMinimum")
        policy.requireUpdate(
            {{"downloadUrl", "https://dl.example/app.zip"}, {"minVersion", "3.2"}});
    else if (step.startsWith("recommended"))
        policy.applyVersionEvent(versionEvent(false, true, argument.toUtf8().constData()));
    else if (step == "forced")
        policy.applyVersionEvent(versionEvent(true, true, "3.3.0.0"));
    else if (step == "current")
        policy.applyVersionEvent(versionEvent(false, false, "3.3.0.0"));
    else if (step == "skipWithCard")
        policy.skip(true);
    else if (step == "skipWithoutCard")
        policy.skip(false);
    else if (step == "signedOut")
        policy.noteSignedOut();
    else
        QFAIL(qPrintable("unknown step " + step));
}

} // namespace

// The update policy's states and the code each one shows, step by step.
class UpdatePolicyTest : public QObject {
    Q_OBJECT

private slots:
    void statesGiveTheirCodes_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<UpdatePolicy::State>("state");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("banner");
        using State = UpdatePolicy::State;
        QTest::newRow("before any check") << QStringList{} << State::NoCard << 400 << false;
        QTest::newRow("a card") << QStringList{"loaded"} << State::CardLoaded << 200 << false;
        QTest::newRow("a refusal with its code")
            << QStringList{"loaded", "refused:403"} << State::CheckRefused << 403 << false;
        // Without a code of its own a refusal shows 400, the same as having no card, so the state
        // column is what tells the two apart.
        QTest::newRow("a refusal without a code")
            << QStringList{"refused"} << State::CheckRefused << 400 << false;
        QTest::newRow("no readable reply")
            << QStringList{"unreachable"} << State::Unreachable << 500 << false;
        QTest::newRow("below the minimum")
            << QStringList{"belowMinimum"} << State::UpdateRequired << 401 << false;
        // Code 401 belongs to the update screen. A refusal that carries it therefore ends in
        // UpdateRequired and not in CheckRefused.
        QTest::newRow("a refusal with code 401")
            << QStringList{"refused:401"} << State::UpdateRequired << 401 << false;
        // Once an update is asked for, the results of later checks must not replace the screen.
        // The banner also stays, since the update was only recommended.
        QTest::newRow("checks do not leave the update screen")
            << QStringList{"recommended:3.2.0.0", "loaded", "unreachable", "refused:403"}
            << State::UpdateRequired << 401 << true;
        // The argument of skip() says whether there is a card to return to: true leads to
        // CardLoaded and 200, false to NoCard and 400, as the next row shows for a forced update.
        QTest::newRow("skipped with a card") << QStringList{"recommended:3.2.0.0", "skipWithCard"}
                                             << State::CardLoaded << 200 << false;
        QTest::newRow("skipped without a card")
            << QStringList{"forced", "skipWithoutCard"} << State::NoCard << 400 << false;
        QTest::newRow("a skipped version again")
            << QStringList{"recommended:3.2.0.0", "skipWithCard", "recommended:3.2.0.0"}
            << State::CardLoaded << 200 << false;
        QTest::newRow("a newer version after a skip")
            << QStringList{"recommended:3.2.0.0", "skipWithCard", "recommended:3.3.0.0"}
            << State::UpdateRequired << 401 << true;
        // An event with both flags false does not withdraw an earlier demand. The screen stays up
        // until a skip or, as in the next row, a sign-out.
        QTest::newRow("forced, then current: stays until skipped")
            << QStringList{"forced", "current"} << State::UpdateRequired << 401 << false;
        QTest::newRow("back to sign-in from the update screen")
            << QStringList{"forced", "signedOut"} << State::NoCard << 400 << false;
    }
    void statesGiveTheirCodes() {
        QFETCH(QStringList, steps);
        QFETCH(UpdatePolicy::State, state);
        QFETCH(int, code);
        QFETCH(bool, banner);
        UpdatePolicy policy;
        for (const QString& step : steps)
            apply(policy, step);
        QCOMPARE(policy.state(), state);
        QCOMPARE(policy.code(), code);
        // The update screen and code 401 go together in each row, so the expected value is derived
        // from the code and needs no column.
        QCOMPARE(policy.showsUpdateScreen(), code == 401);
        QCOMPARE(policy.isRecommendedBannerShown(), banner);
    }

    void aVersionEventNamesTheScreensTextAndLink() {
        UpdatePolicy policy;
        const std::optional<QString> forced =
            policy.applyVersionEvent(versionEvent(true, true, "3.3.0.0"));
        QCOMPARE(forced, QString::fromUtf8("เวอร์ชันของคุณเก่ากว่าเวอร์ชันขั้นต่ำที่ระบบรองรับ (v3.1.1.0) "
                                           "กรุณาอัปเดตแอปพลิเคชันเป็นเวอร์ชันล่าสุดเพื่อเข้าใช้งานต่อ"));
        // Without an MSIX link the download link is the target.
        QCOMPARE(policy.updateTarget(), std::optional<QString>("https://dl.example/app.zip"));
        // With neither flag set there is nothing to tell the member, so no text comes back.
        QCOMPARE(policy.applyVersionEvent(versionEvent(false, false, "3.3.0.0")), std::nullopt);
    }

    // An empty link stands for one the service leaves out.
    void theDownloadIsThePlatformsPackage_data() {
        QTest::addColumn<UpdatePlatform>("platform");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("msix");
        QTest::addColumn<QString>("target");
        const QString zip = "https://dl.example/app.zip";
        const QString msix = "https://dl.example/app.msix";
        QTest::newRow("linux, both") << UpdatePlatform::Linux << zip << msix << zip;
        QTest::newRow("linux, plain only") << UpdatePlatform::Linux << zip << "" << zip;
        // An MSIX is a Windows package, so Linux gets no target even when it is the only link.
        // Windows prefers it and falls back to the plain download.
        QTest::newRow("linux, msix only") << UpdatePlatform::Linux << "" << msix << "";
        QTest::newRow("linux, none") << UpdatePlatform::Linux << ""
                                     << ""
                                     << "";
        QTest::newRow("windows, both") << UpdatePlatform::Windows << zip << msix << msix;
        QTest::newRow("windows, plain only") << UpdatePlatform::Windows << zip << "" << zip;
        QTest::newRow("windows, msix only") << UpdatePlatform::Windows << "" << msix << msix;
        QTest::newRow("windows, none") << UpdatePlatform::Windows << ""
                                       << ""
                                       << "";
    }
    void theDownloadIsThePlatformsPackage() {
        QFETCH(UpdatePlatform, platform);
        QFETCH(QString, plain);
        QFETCH(QString, msix);
        QFETCH(QString, target);
        // A link is added only when its column has text, so the policy meets a missing key and not
        // an empty string.
        Json links = Json::object();
        if (!plain.isEmpty())
            links["downloadUrl"] = plain.toStdString();
        if (!msix.isEmpty())
            links["downloadUrlMsix"] = msix.toStdString();
        // An empty target column means that no link is expected at all.
        const std::optional<QString> expected =
            target.isEmpty() ? std::nullopt : std::optional(target);

        // A version event and a below-minimum reply name the same link.
        Json event = links;
        // The event needs a flag to count as an update, while requireUpdate is itself the demand
        // and takes the links alone.
        event["isForceUpdate"] = true;
        UpdatePolicy fromEvent(platform);
        fromEvent.applyVersionEvent(event);
        QCOMPARE(fromEvent.updateTarget(), expected);

        UpdatePolicy fromReply(platform);
        fromReply.requireUpdate(links);
        QCOMPARE(fromReply.updateTarget(), expected);
    }

    void aBelowMinimumReplyOfTheWrongTypeChangesNothing() {
        UpdatePolicy policy;
        policy.noteCardLoaded();
        // minVersion is a number where text is expected. The exception must leave the policy as it
        // was: still on the loaded card with code 200, and not forced. Storing any part of the
        // reply before the decoding has succeeded would break this.
        QVERIFY_THROWS_EXCEPTION(std::exception, policy.requireUpdate({{"minVersion", 3}}));
        QCOMPARE(policy.code(), 200);
        QVERIFY(!policy.isForceUpdate());
    }
};

QTEST_GUILESS_MAIN(UpdatePolicyTest)
#include "update_policy_test.moc"
