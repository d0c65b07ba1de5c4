#include "platform/dotenv.h"
#include "platform/failure.h"
#include "platform/member_dotenv_template.h"
#include "support/file_tree.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The member's own .env that the first start on Windows writes.
class MemberDotEnvTemplateTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_config;
    bool m_configSet = qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());

    static QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void init() { QFile::remove(DotEnv::memberFilePath()); }

    // The written file says what it is for in both languages, lists the shipped settings and
    // sets none of them: the shipped file stays in force.
    void theWrittenFileChangesNothingConfigured() {
        QVERIFY(m_configSet);
        QTemporaryDir assets;
        const QString shipped = assets.filePath(".env");
        QVERIFY(writeFile(shipped,
                          "# the community service\nAPI_BASE_URL=http://shipped.test/ruvurav\n"
                          "\n  SOCKET_SERVER_URL=http://shipped.test/  \n"));

        QVERIFY(MemberDotEnvTemplate::createIfMissing(DotEnv::memberFilePath(), shipped));
        const QByteArray text = read(DotEnv::memberFilePath());
        QVERIFY(text.startsWith("# Velmora: your own settings."));
        QVERIFY(text.contains("การตั้งค่าของคุณเอง"));
        QVERIFY(
            text.endsWith("\n# the community service\n# API_BASE_URL=http://shipped.test/ruvurav"
                          "\n# SOCKET_SERVER_URL=http://shipped.test/\n"));
        QVERIFY(DotEnv::parse(text).isEmpty());
        QCOMPARE(DotEnv::effectiveFilePath(shipped), shipped);

        // Taking the # off a line makes the file the member's configuration.
        QVERIFY(writeFile(DotEnv::memberFilePath(),
                          QByteArray(text).replace("# API_BASE_URL=http://shipped.test/",
                                                   "API_BASE_URL=http://member.test/")));
        QCOMPARE(DotEnv::effectiveFilePath(shipped), DotEnv::memberFilePath());
        DotEnv env;
        env.load(DotEnv::effectiveFilePath(shipped));
        QCOMPARE(env.value("API_BASE_URL", "default"), QString("http://member.test/ruvurav"));
    }

    void aFileOfTheMembersIsKept_data() {
        QTest::addColumn<QByteArray>("mine");
        QTest::newRow("with keys") << QByteArray("API_BASE_URL=http://member.test/ruvurav\n");
        QTest::newRow("empty") << QByteArray();
    }
    void aFileOfTheMembersIsKept() {
        QFETCH(QByteArray, mine);
        QTemporaryDir assets;
        const QString shipped = assets.filePath(".env");
        QVERIFY(writeFile(shipped, "API_BASE_URL=http://shipped.test/ruvurav\n"));
        QVERIFY(writeFile(DotEnv::memberFilePath(), mine));
        QVERIFY(!MemberDotEnvTemplate::createIfMissing(DotEnv::memberFilePath(), shipped));
        QCOMPARE(read(DotEnv::memberFilePath()), mine);
    }

    // Without a shipped file the comment alone is written, still setting nothing.
    void noShippedFileGivesTheCommentAlone() {
        QTemporaryDir assets;
        QVERIFY(MemberDotEnvTemplate::createIfMissing(DotEnv::memberFilePath(),
                                                      assets.filePath(".env")));
        const QByteArray text = read(DotEnv::memberFilePath());
        QCOMPARE(text, MemberDotEnvTemplate::textFor({}));
        QVERIFY(text.startsWith("# Velmora"));
        QVERIFY(DotEnv::parse(text).isEmpty());
    }

    void aFolderThatCannotBeMadeIsAStoreError() {
        QTemporaryDir assets;
        const QString blocker = assets.filePath("blocker");
        QVERIFY(writeFile(blocker, "a file where the folder would be"));
        QVERIFY_THROWS_EXCEPTION(
            StoreError, MemberDotEnvTemplate::createIfMissing(
                            blocker + QStringLiteral("/velmora/.env"), assets.filePath(".env")));
    }
};

QTEST_GUILESS_MAIN(MemberDotEnvTemplateTest)
#include "member_dotenv_template_test.moc"
