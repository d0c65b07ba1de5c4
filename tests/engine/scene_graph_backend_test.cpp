/*
 * Checks which scene graph backend is chosen from the environment and the machine. The machine is
 * passed in as three functions, so each row can describe hardware that the test does not run on. A
 * variable set by the user comes before anything the machine says, and the renderer's name is
 * consulted last. The third function notes that it was called, so the test covers the cost of a
 * choice as well as its result.
 */
#include "engine/scene_graph_backend.h"

#include <QProcessEnvironment>
#include <QTest>

using Choice = SceneGraphBackend::Choice;
// Lets the enum travel in a QVariant, as the values of a test data column do.
Q_DECLARE_METATYPE(SceneGraphBackend::Choice)

class SceneGraphBackendTest : public QObject {
    Q_OBJECT
private slots:
    // An empty variable name means that the user set nothing. The last column tells whether the
    // choice needed the renderer's name, which is false wherever something earlier settles it.
    void choosesFromTheEnvironmentAndTheRenderer_data() {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("openGL");
        QTest::addColumn<bool>("device");
        QTest::addColumn<QString>("renderer");
        QTest::addColumn<Choice>("expected");
        QTest::addColumn<bool>("rendererAsked");

        const QString llvmpipe = QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)");
        QTest::newRow("llvmpipe") << QString() << QString() << true << true << llvmpipe
                                  << Choice::Software << true;
        QTest::newRow("softpipe") << QString() << QString() << true << true
                                  << QStringLiteral("softpipe") << Choice::Software << true;
        QTest::newRow("swrast") << QString() << QString() << true << true
                                << QStringLiteral("Software Rasterizer") << Choice::Software
                                << true;
        // The software renderer is named inside the brackets, behind a driver that could also run
        // on a real GPU, so looking at the start of the name is not enough.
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
        // The same nesting: D3D12 alone says nothing about the hardware, the adapter in brackets
        // does.
        QTest::newRow("WARP behind D3D12")
            << QString() << QString() << true << true
            << QStringLiteral("D3D12 (Microsoft Basic Render Driver)") << Choice::Software << true;
        QTest::newRow("Intel") << QString() << QString() << true << true
                               << QStringLiteral("Mesa Intel(R) UHD Graphics 620 (KBL GT2)")
                               << Choice::QtDefault << true;
        // Contains "LLVM 15.0.6" just as the llvmpipe name does, but is a real GPU. A search for
        // "LLVM" alone would wrongly give Software here and in the SVGA3D row.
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
        // The renderer was asked for but gave no name. Without evidence of software rendering the
        // choice stays with Qt.
        QTest::newRow("no context")
            << QString() << QString() << true << true << QString() << Choice::QtDefault << true;
        // The renderer would say llvmpipe, which gives Software when asked. Getting QtDefault
        // shows that the question was skipped.
        QTest::newRow("platform without OpenGL")
            << QString() << QString() << false << true << llvmpipe << Choice::QtDefault << false;
        // In this row and the next two the renderer would lead to Software, so QtDefault can only
        // come from the user's variable.
        QTest::newRow("user chose the backend")
            << QStringLiteral("QT_QUICK_BACKEND") << QStringLiteral("rhi") << true << true
            << llvmpipe << Choice::QtDefault << false;
        QTest::newRow("user chose the old way")
            << QStringLiteral("QMLSCENE_DEVICE") << QStringLiteral("rhi") << true << true
            << llvmpipe << Choice::QtDefault << false;
        QTest::newRow("user chose the graphics API")
            << QStringLiteral("QSG_RHI_BACKEND") << QStringLiteral("opengl") << true << true
            << llvmpipe << Choice::QtDefault << false;
        // Without a device the answer is already Software, so no context is tried.
        QTest::newRow("no graphics device")
            << QString() << QString() << true << false << QString() << Choice::Software << false;
        // Differs from the row above only by the variable, which shows that the user's choice is
        // looked at before the device.
        QTest::newRow("the user's choice on no graphics device")
            << QStringLiteral("QT_QUICK_BACKEND") << QStringLiteral("rhi") << true << false
            << QString() << Choice::QtDefault << false;
        // The variable is present with an empty value and must count as unset: the renderer is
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
        // An unrelated variable in every row: a non-empty environment must not pass for a choice
        // by the user.
        environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin"));
        if (!variable.isEmpty())
            environment.insert(variable, value);
        bool asked = false;
        // The flag is captured by reference, so it turns true only if choose() really calls the
        // third function.
        const SceneGraphBackend::Machine machine{[openGL] { return openGL; },
                                                 [device] { return device; },
                                                 [&asked, renderer] {
                                                     asked = true;
                                                     return renderer;
                                                 }};
        QCOMPARE(SceneGraphBackend::choose(environment, machine), expected);
        // Making a context costs time at every start: it is made only when it decides.
        QCOMPARE(asked, rendererAsked);
    }

    // Asks the real machine instead of a made-up one, so the result depends on the platform the
    // test is started on.
    void offscreenIsNotProbed() {
        // The tests run offscreen, where Qt Quick draws in software on its own.
        QVERIFY(!SceneGraphBackend::thisMachine().defaultsToOpenGL());
    }
};

QTEST_MAIN(SceneGraphBackendTest)
#include "scene_graph_backend_test.moc"
