#include "executable_resources.h"
#include "file_version_info.h"
#include "host/windows/to_utf8.h"
#include "host_run.h"

#include <QCoreApplication>
#include <QDir>
#include <QRect>
#include <QTest>
#include <QVariant>
#include <QXmlStreamReader>
#include <QtEndian>

#include <windows.h>

#include <string>

namespace {
// Lies below HKEY_CURRENT_USER, so the tests change a real setting of the account they run under.
constexpr wchar_t personalizeKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
// Must equal the class name the host registers: the tests use it to pick the host's window out of
// the logged window creations.
const QString hostClass = QStringLiteral("APP_RUNNER_WIN32_WINDOW");

// The app theme value the host reads: a number is a DWORD, a string a REG_SZ, null no value.
void setAppsUseLightTheme(const QVariant& value) {
    // A default-constructed QVariant means "no value"; the result of the delete is ignored, so it
    // does no harm when the value is already missing.
    if (value.isNull()) {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, personalizeKey, L"AppsUseLightTheme");
    } else if (value.typeId() == QMetaType::QString) {
        // The byte count includes the terminating null. The text "0" therefore takes (1 + 1) * 2 =
        // 4 bytes, as many as a DWORD, so only the registry type tells the two apart.
        const std::wstring text = value.toString().toStdWString();
        RegSetKeyValueW(HKEY_CURRENT_USER, personalizeKey, L"AppsUseLightTheme", REG_SZ,
                        text.c_str(), DWORD((text.size() + 1) * sizeof(wchar_t)));
    } else {
        const DWORD number = value.toUInt();
        RegSetKeyValueW(HKEY_CURRENT_USER, personalizeKey, L"AppsUseLightTheme", REG_DWORD, &number,
                        sizeof(number));
    }
}

// Turns the log's "left,top,right,bottom" into a QRect. Text without exactly four parts, such as
// "none" or a missing value, gives a null rectangle, which then fails the comparison instead of
// stopping the test here.
QRect rectOf(const QString& text) {
    const QStringList sides = text.split(QLatin1Char(','));
    if (sides.size() != 4)
        return {};
    // A RECT's right and bottom lie just outside the rectangle, while QRect's two-point
    // constructor takes the last point inside, hence the - 1. "100,60,1300,860" becomes the points
    // (100,60) and (1299,859), which is 1200 wide and 800 high.
    return QRect(QPoint(sides[0].toInt(), sides[1].toInt()),
                 QPoint(sides[2].toInt() - 1, sides[3].toInt() - 1));
}

QString iconSize(int widthMetric, int heightMetric) {
    return QStringLiteral("%1x%2")
        .arg(GetSystemMetrics(widthMetric))
        .arg(GetSystemMetrics(heightMetric));
}

// What the manifest asks of Windows.
struct ManifestFacts {
    // Both this and uiAccess are attributes of the requestedExecutionLevel element; the two DPI
    // fields are element texts.
    QString executionLevel;
    QString uiAccess;
    QString dpiAwareness;
    QString dpiAware;
    QStringList supportedOs;
};

// Walks the XML once and keeps the facts it knows by element name, wherever they are nested. A
// fact that is absent stays empty, and since atEnd() also turns true on malformed XML, a broken
// manifest ends the loop with the facts read so far.
ManifestFacts readManifest(const QByteArray& manifest) {
    ManifestFacts facts;
    QXmlStreamReader reader(manifest);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // This is the local name, without a namespace prefix. It is a view into the reader that
        // holds only until the reader moves on, so it must not be used after readElementText()
        // below.
        const auto name = reader.name();
        if (name == QLatin1String("requestedExecutionLevel")) {
            facts.executionLevel = reader.attributes().value("level").toString();
            facts.uiAccess = reader.attributes().value("uiAccess").toString();
        } else if (name == QLatin1String("dpiAwareness")) {
            facts.dpiAwareness = reader.readElementText();
        } else if (name == QLatin1String("dpiAware")) {
            facts.dpiAware = reader.readElementText();
        } else if (name == QLatin1String("supportedOS")) {
            // Collects the identifiers in document order, so a second supportedOS element adds an
            // entry, whereas a repeated DPI element would replace the earlier text.
            facts.supportedOs.append(reader.attributes().value("Id").toString());
        }
    }
    return facts;
}
} // namespace

// The Windows host, started as a user would start it, with the engine and the plug-ins replaced
// by a stand-in that writes down every call and what it sees of the host's window.
class WindowsHostTest : public QObject {
    Q_OBJECT

    QString m_testHost;

    // Gives a new run each time, so settings such as the scenario or the environment do not carry
    // over from one test to the next.
    HostRun host() const { return HostRun(m_testHost); }

private slots:
    // Runs once before the tests. The test host is expected beside this test's own executable, and
    // a failure here makes Qt Test skip the test functions rather than have them fail one by one.
    void initTestCase() {
        m_testHost = QDir(QCoreApplication::applicationDirPath())
                         .filePath(QStringLiteral("velmora_test_host.exe"));
        QVERIFY2(QFileInfo::exists(m_testHost), qPrintable(m_testHost));
    }

    // Qt Test calls this before each test function and each data row. Without it, the theme value
    // left by one row would reach the next run of the host and add or change its
    // dwm_set_window_attribute calls.
    void init() { setAppsUseLightTheme(QVariant()); }

    // The rows separate null from empty input and well-formed from ill-formed UTF-16. One unpaired
    // surrogate makes the whole result empty: the valid characters around it are neither kept nor
    // is the bad one replaced.
    void toUtf8_data() {
        QTest::addColumn<bool>("null");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("null") << true << QString() << QByteArray();
        QTest::newRow("empty") << false << QString("") << QByteArray();
        QTest::newRow("ascii") << false << QString("velmora --flag")
                               << QByteArray("velmora --flag");
        QTest::newRow("thai")
            << false << QString::fromUtf8("สวัสดี")
            << QByteArray(
                   "\xe0\xb8\xaa\xe0\xb8\xa7\xe0\xb8\xb1\xe0\xb8\xaa\xe0\xb8\x94\xe0\xb8\xb5");
        // The expected literal is split because b is a hex digit and would otherwise be read as
        // part of the \x80 escape. The emoji is the pair d83d de00 in UTF-16 and four bytes in
        // UTF-8.
        QTest::newRow("emoji, a surrogate pair") << false << QString::fromUtf8("a😀b")
                                                 << QByteArray("a\xf0\x9f\x98\x80"
                                                               "b");
        // The pair is cut off by the end of the text, so "ab" in the result would be as wrong as a
        // replacement character.
        QTest::newRow("unpaired high surrogate")
            << false << QString::fromUtf16(u"ab\xd800") << QByteArray();
        QTest::newRow("unpaired low surrogate in the middle")
            << false << QString::fromUtf16(u"a\xdc00z") << QByteArray();
        QTest::newRow("surrogates in the wrong order")
            << false << QString::fromUtf16(u"\xde00\xd83d") << QByteArray();
    }

    void toUtf8() {
        QFETCH(bool, null);
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        // Must outlive the call below, which gets a pointer into it.
        const std::wstring wide = text.toStdWString();
        // The separate null column is needed because a null QString turns into an empty
        // std::wstring, whose c_str() is not null; without it the "null" row would repeat the
        // "empty" one.
        const std::string converted = ToUtf8(null ? nullptr : wide.c_str());
        QCOMPARE(QByteArray::fromStdString(converted), expected);
    }

    // The expected rectangle is position 10,10 and size 1280x720 scaled by dpi / 96, with
    // fractions dropped: at 120 dpi, 10 * 1.25 = 12.5 gives 12 and 1280 * 1.25 gives 1600. Each
    // row also starts the host with a show command that it must not follow, since the window has
    // to end up normal.
    void opensHiddenAndShowsNormalAtFirstFrame_data() {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("showCommand");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("96 dpi, started minimised") << 96 << SW_MINIMIZE << QRect(10, 10, 1280, 720);
        QTest::newRow("120 dpi, started hidden") << 120 << SW_HIDE << QRect(12, 12, 1600, 900);
        QTest::newRow("144 dpi, started maximised")
            << 144 << SW_MAXIMIZE << QRect(15, 15, 1920, 1080);
    }

    // Checks three moments in turn: the arguments of the window's creation, the still hidden
    // window when the view controller is created, and the window before and after the next-frame
    // callback, which is what reveals it.
    void opensHiddenAndShowsNormalAtFirstFrame() {
        QFETCH(int, dpi);
        QFETCH(int, showCommand);
        QFETCH(QRect, expected);
        HostRun run = host();
        run.showCommand(showCommand).environment("VELMORA_STAND_IN_DPI", QString::number(dpi));
        QVERIFY2(run.run(), qPrintable(run.errorText()));
        const HostLog& log = run.log();

        // The DPI has to be known before the window is created, because the creation arguments are
        // already scaled.
        const int dpiAsked = log.indexOf("get_dpi_for_monitor");
        const int created = log.indexOf("create_window", "class", hostClass);
        // Also guards the events()[...] accesses below against the index of an event that was not
        // found.
        QVERIFY2(dpiAsked >= 0 && created > dpiAsked, qPrintable(log.text()));
        QCOMPARE(log.events()[dpiAsked].value("monitor"), QString("origin"));
        const HostEvent& window = log.events()[created];
        QCOMPARE(QRect(window.value("x").toInt(), window.value("y").toInt(),
                       window.value("width").toInt(), window.value("height").toInt()),
                 expected);
        // WS_OVERLAPPEDWINDOW, without WS_VISIBLE.
        QCOMPARE(window.value("style"), QString("0x00cf0000"));
        // WS_EX_WINDOWEDGE is the system's own addition to a window with a caption.
        QCOMPARE(window.value("ex_style").toUInt(nullptr, 16) & ~DWORD(WS_EX_WINDOWEDGE), 0u);
        QCOMPARE(window.value("title"), QString("velmora"));
        QCOMPARE(window.value("parent"), QString("none"));

        // value(0) on an empty list gives a default event, so a missing log line shows up as a
        // failed comparison and not as an access out of range.
        const HostEvent controller = log.all("view_controller_create").value(0);
        QCOMPARE(controller.value("host_visible"), QString("no"));
        // The controller must be created with the size of the window's client area, not of the
        // whole window, or the view would not fit it.
        QCOMPARE(controller.value("width") + "x" + controller.value("height"),
                 controller.value("host_client"));

        const QList<HostEvent> callbacks = log.all("next_frame_callback");
        // The callback is set for one frame, so a second event would mean the window was shown
        // again at a later frame.
        QCOMPARE(callbacks.size(), 1);
        QCOMPARE(callbacks[0].value("host_visible"), QString("no"));
        const HostEvent shown = log.all("after_next_frame_callback").value(0);
        // Visible only after the callback, while it was hidden just before it: this pair of checks
        // ties the reveal to the first frame.
        QCOMPARE(shown.value("host_visible"), QString("yes"));
        QCOMPARE(shown.value("show_command"), QString("normal"));
        QCOMPARE(shown.value("iconic"), QString("no"));
        QCOMPARE(shown.value("zoomed"), QString("no"));
        // The system fits a window to the screen: a size beyond it cannot be seen in place.
        if (expected.width() <= GetSystemMetrics(SM_CXMAXTRACK) &&
            expected.height() <= GetSystemMetrics(SM_CYMAXTRACK))
            QCOMPARE(rectOf(shown.value("window")), expected);
        QCOMPARE(run.exitCode(), 0);
    }

    // Follows one plain run from process start to end: identity, engine settings, plug-in
    // registration, window class, icons, then the order of shutdown.
    void startsEngineWithProjectAndPlugins() {
        HostRun run = host();
        QVERIFY2(run.run(), qPrintable(run.errorText()));
        const HostLog& log = run.log();
        const QStringList names = log.names();

        // The taskbar identity comes first, before any window or engine call.
        QCOMPARE(names.value(0), QString("attach"));
        QCOMPARE(names.value(1), QString("set_app_user_model_id"));
        QCOMPARE(log.events()[1].value("id"), QString("com.korrinvexa.velmora"));

        const HostEvent created = log.all("engine_create").value(0);
        QCOMPARE(created.value("assets"), QString("data\\app_assets"));
        QCOMPARE(created.value("icu_data"), QString("data\\icudtl.dat"));
        QCOMPARE(created.value("module"), QString("data\\app.so"));
        QCOMPARE(created.value("entry_point"), QString("default"));
        QCOMPARE(created.value("gpu_preference"), QString("0"));
        QCOMPARE(created.value("ui_thread_policy"), QString("0"));
        // COM must already be initialised on the main thread, as a single-threaded apartment, when
        // the engine is created.
        QCOMPARE(created.value("apartment"), QString("main_sta"));

        // What the window does once it exists, in order, the plug-ins each with its own
        // registrar; the messages its window gets meanwhile are offered to the hook as ever.
        const int from = log.indexOf("engine_create");
        const int to = log.indexOf("force_redraw");
        QVERIFY2(from >= 0 && to > from, qPrintable(log.text()));
        QStringList calls;
        for (int i = from; i <= to; ++i) {
            const HostEvent& event = log.events()[i];
            // Which messages arrive meanwhile, and how many, is up to the system, so hook lines
            // would make the list vary from run to run.
            if (event.name == "hook")
                continue;
            QString call = event.name;
            // The registrar's name is added here and to register_plugin below, so the list also
            // proves that a plug-in is handed the registrar fetched for it just before.
            if (event.name == "get_registrar")
                call += " " + event.value("name");
            if (event.name == "register_plugin")
                call += " " + event.value("plugin") + " " + event.value("registrar");
            calls.append(call);
        }
        // The order at the end matters: the callback is set before the redraw is forced, so the
        // frame that the redraw brings finds it in place. Were it the other way round, that frame
        // could pass without revealing the window. A new plug-in needs a pair of lines here, at
        // its place in the registration order.
        const QStringList expected{
            "engine_create",
            "view_controller_create",
            "get_registrar ConnectivityPlugin",
            "register_plugin connectivity ConnectivityPlugin",
            "get_registrar ScreenInfoPlugin",
            "register_plugin screen_info ScreenInfoPlugin",
            "get_registrar UrlLauncherPlugin",
            "register_plugin url_launcher UrlLauncherPlugin",
            "get_registrar WindowManagerPlugin",
            "register_plugin window_manager WindowManagerPlugin",
            "get_registrar TrayPlugin",
            "register_plugin tray TrayPlugin",
            "view_native_window",
            "set_next_frame_callback",
            "force_redraw",
        };
        QCOMPARE(calls, expected);

        // Other windows may be logged too, so they are filtered by class before counting; the host
        // must create exactly one of its own.
        QList<HostEvent> windows;
        for (const HostEvent& event : log.all("create_window"))
            if (event.value("class") == hostClass)
                windows.append(event);
        QCOMPARE(windows.size(), 1);
        const HostEvent& window = windows[0];
        QCOMPARE(window.value("class_style"), QString("0x00000003")); // CS_HREDRAW | CS_VREDRAW
        QCOMPARE(window.value("class_extra"), QString("0"));
        QCOMPARE(window.value("window_extra"), QString("0"));
        QCOMPARE(window.value("class_icon"), iconSize(SM_CXICON, SM_CYICON));
        QCOMPARE(window.value("class_small_icon"), iconSize(SM_CXSMICON, SM_CYSMICON));
        QCOMPARE(window.value("class_cursor"), QString("arrow"));
        QCOMPARE(window.value("class_background"), QString("none"));
        QCOMPARE(window.value("class_menu"), QString("none"));
        QCOMPARE(window.value("instance"), QString("program"));

        const HostEvent shown = log.all("after_next_frame_callback").value(0);
        // The window's own icons are checked apart from those of its class above, with the large
        // and the small size each taken from its system metric.
        QCOMPARE(shown.value("big_icon"), iconSize(SM_CXICON, SM_CYICON));
        QCOMPARE(shown.value("small_icon"), iconSize(SM_CXSMICON, SM_CYSMICON));
        QCOMPARE(shown.value("child_fills_client"), QString("yes"));
        // Keyboard focus belongs to the view's child window, not to the host's top-level window.
        QCOMPARE(shown.value("focus"), QString("child"));

        // Closing: the close request reaches the plug-ins first, the controller goes while the
        // class is still registered, the class when the window object is gone, COM at the end.
        const int closeOffered = log.indexOf("hook", "message", "0x0010");
        const int destroyed = log.indexOf("view_controller_destroy");
        const int detached = log.indexOf("detach");
        QVERIFY2(closeOffered >= 0 && destroyed > closeOffered && detached > destroyed,
                 qPrintable(log.text()));
        QCOMPARE(log.events()[destroyed].value("host_class_registered"), QString("yes"));
        QCOMPARE(log.events()[detached].value("host_class_registered"), QString("no"));
        QCOMPARE(log.events()[detached].value("host_window"), QString("none"));
        // No apartment is left at detach, so COM was uninitialised before the process ended.
        QCOMPARE(log.events()[detached].value("apartment"), QString("none"));
        // The view controller takes over the engine and frees it with itself, so the host must not
        // destroy the engine separately; that would free it twice.
        QVERIFY(log.all("engine_destroy").isEmpty());
        QCOMPARE(run.exitCode(), 0);
    }

    void handsArgumentsToEngineAsUtf8_data() {
        QTest::addColumn<QString>("commandLineTail");
        QTest::addColumn<QList<QByteArray>>("expected");
        QTest::newRow("none") << QString() << QList<QByteArray>{};
        QString mixed = QString::fromUtf8("plain \"two words\" สวัสดี 😀 x");
        // The lone surrogate is appended as a QChar because fromUtf8() would not produce one:
        // UTF-8 has no valid form for it.
        mixed += QChar(0xd800);
        mixed += QString::fromUtf8("y \"\" last");
        // Two neighbouring empty arguments are expected for different reasons: the first is x, the
        // surrogate and y, whose conversion fails as a whole, the second is the quoted "" on the
        // command line. Neither may be dropped, or "last" would move from index 6 to an earlier
        // one.
        QTest::newRow("ascii, thai, emoji, unpaired surrogate, empty")
            << mixed << QList<QByteArray>{"plain",
                                          "two words",
                                          QString::fromUtf8("สวัสดี").toUtf8(),
                                          QString::fromUtf8("😀").toUtf8(),
                                          "",
                                          "",
                                          "last"};
    }

    // Compares the arguments as raw bytes, because a comparison as QString would hide an encoding
    // error behind a second conversion.
    void handsArgumentsToEngineAsUtf8() {
        QFETCH(QString, commandLineTail);
        QFETCH(QList<QByteArray>, expected);
        HostRun run = host();
        run.commandLineTail(commandLineTail);
        QVERIFY2(run.run(), qPrintable(run.errorText()));
        const HostLog& log = run.log();

        const HostEvent created = log.all("engine_create").value(0);
        QCOMPARE(created.value("argument_count"), QString::number(expected.size()));
        // Without arguments the engine must get a null pointer along with a count of 0.
        QCOMPARE(created.value("arguments"), QString(expected.isEmpty() ? "null" : "set"));
        QList<QByteArray> arguments;
        for (const HostEvent& argument : log.all("entry_argument")) {
            // The size before the append is the index due next, so this proves the arguments were
            // logged in order and without gaps.
            QCOMPARE(argument.value("index"), QString::number(arguments.size()));
            // The log carries the bytes as hex, so spaces and non-ASCII characters cannot upset
            // its "key=value" words.
            arguments.append(QByteArray::fromHex(argument.value("utf8").toLatin1()));
        }
        QCOMPARE(arguments, expected);
        QCOMPARE(run.exitCode(), 0);
    }

    // Runs all message handling in one host process. The numbers beside the steps are the indices
    // used below, so inserting or removing a step means renumbering the checks after it.
    void followsWindowMessages() {
        HostRun run = host();
        run.scenario({
            "dpi_changed 100 60 1300 860", // 0
            "resize 900 640",              // 1
            "activate",                    // 2
            "send 0x001d",                 // 3: WM_FONTCHANGE
            "answer 0x001d 0",             // 4
            "send 0x001d",                 // 5: answered by a plug-in
            "answer 0x8001 4242",          // 6
            "send 0x8001",                 // 7: answered with a result
            "send 0x8001",                 // 8: nobody answers
            "theme 0",                     // 9
            "send 0x0320",                 // 10: WM_DWMCOLORIZATIONCOLORCHANGED
            "theme 1",                     // 11
            "send 0x0320",                 // 12
            "theme missing",               // 13
            "send 0x0320",                 // 14
            "answer 0x0010 0",             // 15
            "send 0x0010",                 // 16: WM_CLOSE, answered: the window stays
            "close",                       // 17
        });
        QVERIFY2(run.run(), qPrintable(run.errorText()));
        const HostLog& log = run.log();
        const QList<int> steps = log.stepIndices();
        // Guards steps[index] in the lambdas below, and fails if the host ended before the
        // scenario did.
        QCOMPARE(steps.size(), 18);
        const auto step = [&](int index) { return log.events()[steps[index]]; };
        // What a step caused among the events that tell the font handling.
        const auto fontEvents = [&](int index) {
            // Keeps only font events, in log order, so the list shows both whether a reload
            // happened and whether it came after the offer to the plug-ins.
            QStringList names;
            for (const HostEvent& event : log.causedByStep(index)) {
                if (event.name == "hook" && event.value("message") == "0x001d")
                    names.append("offered to plug-ins, answered: " + event.value("answered"));
                if (event.name == "reload_system_fonts")
                    names.append("fonts reloaded");
            }
            return names;
        };

        // The message is answered with 0 and the window takes exactly the suggested rectangle; the
        // child must follow to the new client size.
        QCOMPARE(step(0).value("result"), QString("0"));
        QCOMPARE(step(0).value("window"), QString("100,60,1300,860"));
        QCOMPARE(step(0).value("child_fills_client"), QString("yes"));

        const QRect resized = rectOf(step(1).value("window"));
        // Only the size is compared, since the step asks for no position.
        QCOMPARE(resized.size(), QSize(900, 640));
        QCOMPARE(step(1).value("child_fills_client"), QString("yes"));

        // The first pair proves that activation and focus had really gone to the other window,
        // without which the second pair would pass with nothing done.
        QCOMPARE(step(2).value("active_before"), QString("other"));
        QCOMPARE(step(2).value("focus_before"), QString("other"));
        QCOMPARE(step(2).value("active"), QString("host"));
        QCOMPARE(step(2).value("focus"), QString("child"));

        // Fonts are reloaded after the plug-ins saw the change, and not when one of them took it.
        QCOMPARE(fontEvents(3),
                 QStringList({"offered to plug-ins, answered: no", "fonts reloaded"}));
        QCOMPARE(fontEvents(5), QStringList({"offered to plug-ins, answered: yes"}));
        // An armed answer is used up by the first offer: step 7 gets 4242, while step 8 sends the
        // same message again and gets 0 because nobody answers.
        QCOMPARE(step(7).value("result"), QString("4242"));
        QCOMPARE(step(8).value("result"), QString("0"));

        // Joins window, attribute, value and size. "host 20 1 4" is the host's window, attribute
        // 20 (DWMWA_USE_IMMERSIVE_DARK_MODE), TRUE, and the 4 bytes of a BOOL.
        const auto themeCalls = [&](int index) {
            QStringList values;
            for (const HostEvent& event : log.causedByStep(index))
                if (event.name == "dwm_set_window_attribute")
                    values.append(event.value("window") + " " + event.value("attribute") + " " +
                                  event.value("value") + " " + event.value("size"));
            return values;
        };
        // The meaning is inverted between the two: a light theme value of 0 asks for dark mode 1,
        // and step 12 the reverse.
        QCOMPARE(themeCalls(10), QStringList({"host 20 1 4"}));
        QCOMPARE(themeCalls(12), QStringList({"host 20 0 4"}));
        // With the value missing the host makes no call at all, so the title bar keeps what was
        // last set instead of falling back to light.
        QCOMPARE(themeCalls(14), QStringList());

        QCOMPARE(step(16).value("result"), QString("0"));
        // A close request that a plug-in answered must not reach the host's own handling, so the
        // window is still there and visible.
        QCOMPARE(step(16).value("host_window"), QString("exists"));
        QCOMPARE(step(16).value("host_visible"), QString("yes"));
        QCOMPARE(log.all("view_controller_destroy").size(), 1);
        // Step 17 posts its message instead of sending it, so its line is logged first and the
        // destruction follows on a later pass of the loop. The count of 1 above also rules out a
        // destruction caused by step 16.
        QVERIFY(log.indexOf("view_controller_destroy") > steps[17]);
        QCOMPARE(run.exitCode(), 0);
    }

    // Only the number 0 means dark; another number, such as 2, counts as light. A missing value or
    // one of the wrong type leads to no call, and the text "0" tests that the type is checked and
    // not just the content.
    void appliesThemeAtStart_data() {
        QTest::addColumn<QVariant>("appsUseLightTheme");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("dark") << QVariant(0) << QStringList{"host 20 1 4"};
        QTest::newRow("light") << QVariant(1) << QStringList{"host 20 0 4"};
        QTest::newRow("another number") << QVariant(2) << QStringList{"host 20 0 4"};
        QTest::newRow("missing") << QVariant() << QStringList{};
        QTest::newRow("not a DWORD") << QVariant(QString("0")) << QStringList{};
    }

    void appliesThemeAtStart() {
        QFETCH(QVariant, appsUseLightTheme);
        QFETCH(QStringList, expected);
        setAppsUseLightTheme(appsUseLightTheme);
        HostRun run = host();
        QVERIFY2(run.run(), qPrintable(run.errorText()));
        const HostLog& log = run.log();

        // Between the window's creation and the engine's.
        const int from = log.indexOf("create_window", "class", hostClass);
        const int to = log.indexOf("engine_create");
        QVERIFY2(from >= 0 && to > from, qPrintable(log.text()));
        QStringList calls;
        // Collects the calls of the whole run, so a second call at any later point would fail the
        // comparison too.
        for (const HostEvent& event : log.all("dwm_set_window_attribute"))
            calls.append(event.value("window") + " " + event.value("attribute") + " " +
                         event.value("value") + " " + event.value("size"));
        QCOMPARE(calls, expected);
        if (!expected.isEmpty()) {
            const int applied = log.indexOf("dwm_set_window_attribute");
            // The theme is set before the engine starts, while the window is still hidden, so it
            // is not first seen in the wrong colour.
            QVERIFY(applied > from && applied < to);
        }
        QCOMPARE(run.exitCode(), 0);
    }

    void failsWithoutViewController() {
        HostRun run = host();
        run.environment("VELMORA_STAND_IN_NO_VIEW_CONTROLLER", "1");
        QVERIFY2(run.run(), qPrintable(run.errorText()));
        const HostLog& log = run.log();

        QCOMPARE(run.exitCode(), 1);
        // Compared byte for byte, line ending included.
        QCOMPARE(run.standardError(), QByteArray("Failed to create view controller.\r\n"));
        QCOMPARE(log.all("view_controller_create").value(0).value("result"), QString("null"));
        for (const char* never :
             {"register_plugin", "view_native_window", "set_next_frame_callback", "force_redraw",
              "next_frame_callback", "view_controller_destroy", "engine_destroy"})
            QVERIFY2(log.all(never).isEmpty(), never);
        // The hidden window went with the window object; COM was left as it was.
        const HostEvent detached = log.all("detach").value(0);
        QCOMPARE(detached.value("host_window"), QString("none"));
        QCOMPARE(detached.value("host_class_registered"), QString("no"));
        // Unlike after a normal close, where the apartment is "none" at detach.
        QCOMPARE(detached.value("apartment"), QString("main_sta"));
    }

    // The quit message ends the loop without closing the window, so the host has to tear down the
    // controller, window and class itself after the loop, in the same order as on a close. The
    // code in the message becomes the exit code.
    void exitsWithTheEnginesQuitCode() {
        HostRun run = host();
        run.scenario({"quit 3"});
        QVERIFY2(run.run(), qPrintable(run.errorText()));
        const HostLog& log = run.log();

        QCOMPARE(run.exitCode(), 3);
        const int destroyed = log.indexOf("view_controller_destroy");
        const int detached = log.indexOf("detach");
        QVERIFY2(destroyed >= 0 && detached > destroyed, qPrintable(log.text()));
        QCOMPARE(log.events()[destroyed].value("host_class_registered"), QString("yes"));
        QCOMPARE(log.events()[detached].value("host_class_registered"), QString("no"));
        QCOMPARE(log.events()[detached].value("apartment"), QString("none"));
    }

    void carriesIconVersionAndManifest() {
        // The program itself, not the test host. When the variable is unset the path is empty, and
        // the check below fails rather than skips.
        const QString program = qEnvironmentVariable("VELMORA_PROGRAM");
        QVERIFY2(QFileInfo::exists(program), qPrintable(program));

        const ExecutableResources resources(program);
        QVERIFY(resources.isLoaded());
        const QList<ExecutableResources::IconImage> icons = resources.iconGroup(101);
        QList<int> sides;
        for (const ExecutableResources::IconImage& icon : icons) {
            sides.append(icon.width);
            // An icon directory stores a side in one byte, with 256 written as 0, so the width
            // compared here must already be translated back to 256. The PNG header below confirms
            // it independently.
            QCOMPARE(icon.height, icon.width);
            QCOMPARE(icon.bitCount, 32);
            // A PNG of that size, 8 bits a channel, RGBA.
            QVERIFY(icon.data.startsWith("\x89PNG\r\n\x1a\n"));
            // After the 8-byte signature come a 4-byte chunk length and the chunk type at offset
            // 12. Width and height follow as big-endian numbers at 16 and 20, then the bit depth
            // at 24 and the colour type at 25, where 6 is RGBA.
            QCOMPARE(icon.data.mid(12, 4), QByteArray("IHDR"));
            QCOMPARE(qFromBigEndian<quint32>(icon.data.constData() + 16), quint32(icon.width));
            QCOMPARE(qFromBigEndian<quint32>(icon.data.constData() + 20), quint32(icon.height));
            QCOMPARE(int(icon.data[24]), 8);
            QCOMPARE(int(icon.data[25]), 6);
        }
        // Compares the order as well as the set of sizes, largest first.
        QCOMPARE(sides, QList<int>({256, 128, 64, 48, 32, 24, 16}));

        const FileVersionInfo version(program);
        QVERIFY(version.isLoaded());
        // The numeric version has four plain fields and no place for a "+", so 3.1.1+0 appears
        // here as 3, 1, 1, 0. A new version number has to be changed in these two lines and in the
        // two texts below.
        QCOMPARE(version.fileVersion(), (std::array<int, 4>{3, 1, 1, 0}));
        QCOMPARE(version.productVersion(), (std::array<int, 4>{3, 1, 1, 0}));
        QCOMPARE(version.text("FileVersion"), QString("3.1.1+0"));
        QCOMPARE(version.text("ProductVersion"), QString("3.1.1+0"));
        QCOMPARE(version.text("FileDescription"), QString("velmora"));
        QCOMPARE(version.text("InternalName"), QString("velmora"));
        QCOMPARE(version.text("ProductName"), QString("velmora"));
        QCOMPARE(version.text("OriginalFilename"), QString("velmora.exe"));
        QCOMPARE(version.text("CompanyName"), QString("Velmora"));
        QCOMPARE(version.text("LegalCopyright"), QString("Copyright © 2026 Velmora"));

        // Resource number 1 is where Windows looks for the manifest of an executable.
        const ManifestFacts manifest = readManifest(resources.manifest(1));
        QCOMPARE(manifest.executionLevel, QString("asInvoker"));
        QCOMPARE(manifest.uiAccess, QString("false"));
        QCOMPARE(manifest.dpiAwareness, QString("PerMonitorV2"));
        // The older dpiAware setting stands beside dpiAwareness for systems that do not know the
        // newer element.
        QCOMPARE(manifest.dpiAware, QString("true/pm"));
        QCOMPARE(manifest.supportedOs, QStringList{"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"});
    }
};

// Creates a QCoreApplication, which applicationDirPath() needs, but no GUI application, so the
// test process itself opens no window.
QTEST_GUILESS_MAIN(WindowsHostTest)
#include "windows_host_test.moc"
