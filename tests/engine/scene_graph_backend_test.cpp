/*
 * Checks which backend SceneGraphBackend::choose picks from command line arguments, a stored
 * setting, environment variables and a description of the machine. The machine is made up by
 * machineWith, whose renderer function raises a flag when called, so a row can also demand that
 * the renderer is never asked for. One table leaves arguments and setting empty and varies the
 * environment and the machine; the other varies arguments, setting and platform, and checks where
 * the choice came from, whether it may fall back and how many problems were found. The last two
 * tests cover the arguments for a new copy and the real machine.
 */
#include "engine/scene_graph_backend.h"

#include <QProcessEnvironment>
#include <QTest>

using Choice = SceneGraphBackend::Choice;
using Source = SceneGraphBackend::Source;
// Test table columns find their type through Qt's meta-type system, so both enums are declared to
// it. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(SceneGraphBackend::Choice)
Q_DECLARE_METATYPE(SceneGraphBackend::Source)

namespace {
// A name that leads to Software whenever it is asked for. Rows that expect QtDefault with it
// therefore prove that something else decided first.
const QString llvmpipe = QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)");

// The machine writes through `asked` when its renderer is called, so the flag must outlive the
// machine. It is only ever set here, so the caller has to start it at false.
SceneGraphBackend::Machine machineWith(bool openGL, bool device, QString renderer, bool* asked,
                                       bool windows = false) {
    // The members are filled by position. The first two functions have the same shape, so swapping
    // them would still compile and only the rows would show it.
    return {[openGL] { return openGL; }, [device] { return device; },
            [asked, renderer] {
                *asked = true;
                return renderer;
            },
            windows};
}
} // namespace

class SceneGraphBackendTest : public QObject {
    Q_OBJECT
private slots:
    void choosesFromTheEnvironmentAndTheRenderer_data() {
        // An empty name means that no variable is set at all, which differs from a named variable
        // with an empty value.
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("openGL");
        QTest::addColumn<bool>("device");
        QTest::addColumn<QString>("renderer");
        QTest::addColumn<Choice>("expected");
        // Needed beside `expected`, because QtDefault comes both after asking (the Intel row) and
        // without asking (the platform without OpenGL).
        QTest::addColumn<bool>("rendererAsked");

        QTest::newRow("llvmpipe") << QString() << QString() << true << true << llvmpipe
                                  << Choice::Software << true;
        QTest::newRow("softpipe") << QString() << QString() << true << true
                                  << QStringLiteral("softpipe") << Choice::Software << true;
        QTest::newRow("swrast") << QString() << QString() << true << true
                                << QStringLiteral("Software Rasterizer") << Choice::Software
                                << true;
        // The software renderer's name stands inside another driver's, so looking only at how the
        // string begins would miss it.
        QTest::newRow("zink on lavapipe")
            << QString() << QString() << true << true
            << QStringLiteral("zink (Vulkan 1.3(llvmpipe (LLVM 15.0.6, 256 bits)))")
            << Choice::Software << true;
        QTest::newRow("SwiftShader")
            << QString() << QString() << true << true << QStringLiteral("Google SwiftShader")
            << Choice::Software << true;
        QTest::newRow("Windows' OpenGL 1.1")
            << QString() << QString() << true << true << QStringLiteral("GDI Generic")
            << Choice::Software << true;
        // The part in the parentheses decides here: "D3D12" in front of it does not make the
        // renderer a hardware one.
        QTest::newRow("WARP behind D3D12")
            << QString() << QString() << true << true
            << QStringLiteral("D3D12 (Microsoft Basic Render Driver)") << Choice::Software << true;
        QTest::newRow("Intel") << QString() << QString() << true << true
                               << QStringLiteral("Mesa Intel(R) UHD Graphics 620 (KBL GT2)")
                               << Choice::QtDefault << true;
        // "LLVM" alone is no sign of software drawing; this row and the SVGA3D one would turn to
        // Software if it were matched.
        QTest::newRow("AMD, which names its LLVM")
            << QString() << QString() << true << true
            << QStringLiteral("AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)")
            << Choice::QtDefault << true;
        QTest::newRow("NVIDIA") << QString() << QString() << true << true
                                << QStringLiteral("NVIDIA GeForce RTX 3070/PCIe/SSE2")
                                << Choice::QtDefault << true;
        QTest::newRow("virtual machine's GPU")
            << QString() << QString() << true << true
            << QStringLiteral("SVGA3D; build: RELEASE; LLVM;") << Choice::QtDefault << true;
        // The renderer is asked and gives an empty name. That is no proof of software drawing, so
        // Qt's default stays.
        QTest::newRow("no context")
            << QString() << QString() << true << true << QString() << Choice::QtDefault << true;
        // Without OpenGL the renderer's name has no say: llvmpipe would give Software if it were
        // asked for.
        QTest::newRow("platform without OpenGL")
            << QString() << QString() << false << true << llvmpipe << Choice::QtDefault << false;
        QTest::newRow("user chose the backend")
            << QStringLiteral("QT_QUICK_BACKEND") << QStringLiteral("rhi") << true << true
            << llvmpipe << Choice::QtDefault << false;
        QTest::newRow("user chose the old way")
            << QStringLiteral("QMLSCENE_DEVICE") << QStringLiteral("rhi") << true << true
            << llvmpipe << Choice::QtDefault << false;
        QTest::newRow("user chose the graphics API")
            << QStringLiteral("QSG_RHI_BACKEND") << QStringLiteral("opengl") << true << true
            << llvmpipe << Choice::QtDefault << false;
        // A missing device settles on Software at once, without asking. The name is empty as in
        // "no context", so only the device makes the difference.
        QTest::newRow("no graphics device")
            << QString() << QString() << true << false << QString() << Choice::Software << false;
        // The user's variable is weighed before the missing device, which alone would give
        // Software.
        QTest::newRow("the user's choice on no graphics device")
            << QStringLiteral("QT_QUICK_BACKEND") << QStringLiteral("rhi") << true << false
            << QString() << Choice::QtDefault << false;
        // The variable is inserted with an empty value and counts as unset, so the renderer is
        // asked and llvmpipe gives Software.
        QTest::newRow("an empty variable is no choice")
            << QStringLiteral("QT_QUICK_BACKEND") << QString() << true << true << llvmpipe
            << Choice::Software << true;
    }
    void choosesFromTheEnvironmentAndTheRenderer() {
        QFETCH(QString, variable);
        QFETCH(QString, value);
        QFETCH(bool, openGL);
        QFETCH(bool, device);
        QFETCH(QString, renderer);
        QFETCH(Choice, expected);
        QFETCH(bool, rendererAsked);

        QProcessEnvironment environment;
        // An unrelated variable is always present, so the rows without a choice also show that it
        // is not taken for one.
        environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin"));
        // Tests the name and not the value, so that the row with an empty value still sets its
        // variable.
        if (!variable.isEmpty())
            environment.insert(variable, value);
        bool asked = false;
        // Arguments and setting are empty, which leaves the decision to the environment and the
        // machine.
        const SceneGraphBackend::Decision decision = SceneGraphBackend::choose(
            {}, {}, environment, machineWith(openGL, device, renderer, &asked));
        QCOMPARE(decision.choice, expected);
        QVERIFY(!decision.fallsBack);
        // Making a context costs time at every start: it is made only when it decides.
        QCOMPARE(asked, rendererAsked);
    }

    // The command line, then Qt's variables, then the setting; only what the setting names may
    // fall back, and only on Windows, where the app starts again.
    void choosesWhatTheMemberNamed_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("windows");
        QTest::addColumn<Choice>("choice");
        QTest::addColumn<Source>("source");
        QTest::addColumn<bool>("fallsBack");
        // Counts the values that could not be used; the wording of the problems is not compared.
        QTest::addColumn<int>("problems");

        const QStringList none;
        const QStringList d3d11{QStringLiteral("--graphics=d3d11")};
        // In these rows the literal after the arguments is the variable's name and the next one is
        // the setting.
        QTest::newRow("Windows, nothing named")
            << none << ""
            << "" << true << Choice::Software << Source::Automatic << false << 0;
        QTest::newRow("Windows, auto")
            << none << ""
            << "auto" << true << Choice::Software << Source::Automatic << false << 0;
        QTest::newRow("the setting's Direct3D 11")
            << none << ""
            << "d3d11" << true << Choice::Direct3D11 << Source::Setting << true << 0;
        // The spaces around the name and its capitals are both ignored.
        QTest::newRow("the setting's OpenGL, in any case")
            << none << ""
            << " OpenGL " << true << Choice::OpenGL << Source::Setting << true << 0;
        // Nothing to fall back to: software is already what a fallback would start.
        QTest::newRow("the setting's software renderer")
            << none << ""
            << "software" << true << Choice::Software << Source::Setting << false << 0;
        // Same backend and platform as the setting's Direct3D 11 row, but a choice from the
        // command line does not fall back.
        QTest::newRow("the switch")
            << d3d11 << ""
            << "" << true << Choice::Direct3D11 << Source::CommandLine << false << 0;
        QTest::newRow("the switch over the setting")
            << QStringList{"--graphics=opengl"} << ""
            << "d3d11" << true << Choice::OpenGL << Source::CommandLine << false << 0;
        QTest::newRow("the last switch")
            << QStringList{"--graphics=d3d11", "--other", "--graphics=software"} << ""
            << "opengl" << true << Choice::Software << Source::CommandLine << false << 0;
        // "auto" names no backend and is no problem either, so the search goes on to the setting,
        // whose choice keeps its right to fall back.
        QTest::newRow("the switch's auto leaves it to the setting")
            << QStringList{"--graphics=auto"} << ""
            << "opengl" << true << Choice::OpenGL << Source::Setting << true << 0;
        QTest::newRow("the switch over Qt's variables")
            << d3d11 << "QSG_RHI_BACKEND"
            << "" << true << Choice::Direct3D11 << Source::CommandLine << false << 0;
        // A variable of Qt's gives QtDefault and not the backend it names, so the setting's d3d11
        // is left aside.
        QTest::newRow("Qt's variables over the setting")
            << none << "QSG_RHI_BACKEND"
            << "d3d11" << true << Choice::QtDefault << Source::Environment << false << 0;
        // The unusable switch is counted as one problem and then passed over, so the setting still
        // decides.
        QTest::newRow("an unknown switch")
            << QStringList{"--graphics=vulkan"} << ""
            << "opengl" << true << Choice::OpenGL << Source::Setting << true << 1;
        QTest::newRow("an unknown setting")
            << none << ""
            << "metal" << true << Choice::Software << Source::Automatic << false << 1;
        // Neither argument begins with exactly "--graphics=", so both are passed over without a
        // problem.
        QTest::newRow("a similar argument is no switch")
            << QStringList{"--graphicsx=opengl", "graphics=opengl"} << ""
            << "" << true << Choice::Software << Source::Automatic << false << 0;
        QTest::newRow("Linux, the setting's OpenGL")
            << none << ""
            << "opengl" << false << Choice::OpenGL << Source::Setting << false << 0;
        // A name that is valid on Windows is a problem here, and the choice goes on to the
        // automatic one.
        QTest::newRow("Linux has no Direct3D 11")
            << none << ""
            << "d3d11" << false << Choice::Software << Source::Automatic << false << 1;
        QTest::newRow("Linux, the switch's software renderer")
            << QStringList{"--graphics=software"} << ""
            << "" << false << Choice::Software << Source::CommandLine << false << 0;
    }
    void choosesWhatTheMemberNamed() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, variable);
        QFETCH(QString, setting);
        QFETCH(bool, windows);
        QFETCH(Choice, choice);
        QFETCH(Source, source);
        QFETCH(bool, fallsBack);
        QFETCH(int, problems);

        QProcessEnvironment environment;
        if (!variable.isEmpty())
            environment.insert(variable, QStringLiteral("d3d11"));
        // machineWith needs a flag to write to; this test does not check it.
        bool asked = false;
        // Linux's machine here has no graphics device: its automatic choice is software too.
        const SceneGraphBackend::Decision decision =
            SceneGraphBackend::choose(arguments, setting, environment,
                                      machineWith(!windows, false, llvmpipe, &asked, windows));
        QCOMPARE(decision.choice, choice);
        // The choice alone cannot tell a switch from a setting that names the same backend.
        QCOMPARE(decision.source, source);
        QCOMPARE(decision.fallsBack, fallsBack);
        QCOMPARE(decision.problems.size(), problems);
    }

    // Every graphics switch goes, wherever it stands, and a single new one is put at the end;
    // other arguments stay. An empty list gives just the new switch.
    void theNewCopysArgumentsNameOneBackend() {
        QCOMPARE(SceneGraphBackend::withSwitch({"--graphics=d3d11", "--keep", "--graphics=opengl"},
                                               QStringLiteral("software")),
                 (QStringList{"--keep", "--graphics=software"}));
        QCOMPARE(SceneGraphBackend::withSwitch({}, QStringLiteral("software")),
                 QStringList{"--graphics=software"});
    }

    // Asks the real machine, so unlike the other tests its result depends on the platform plugin
    // the test runs with.
    void offscreenIsNotProbed() {
        // The tests run offscreen, where Qt Quick draws in software on its own.
        QVERIFY(!SceneGraphBackend::thisMachine().defaultsToOpenGL());
    }
};

// The GUI application object loads the platform plugin that offscreenIsNotProbed relies on; a
// guiless main would load none.
QTEST_MAIN(SceneGraphBackendTest)
#include "scene_graph_backend_test.moc"
