#include "engine/plugin_registrar.h"
#include "engine/plugins/tray/tray_plugin.h"
#include "engine/plugins/tray/win32_tray_icon.h"
#include "engine/plugins/tray/win32_tray_window.h"
#include "engine/service_map.h"
#include "platform/tray_icon.h"
#include "support/windows/popup_menu_player.h"
#include "support/windows/wine_shell_tray.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace WineShellTray;

namespace {
// What the test program's own icon resource shows (program_icon.ico).
constexpr COLORREF programIconColour = RGB(0x20, 0xA0, 0x40);
// Wine shows a balloon 2 s after it was asked for.
constexpr int balloonWait = 6000;

// The registrar a host hands the plug-in; the tray needs only the services.
class TrayRegistrar : public PluginRegistrar {
public:
    QQuickWindow& view() override { qFatal("the tray plug-in asked for the view"); }
    ServiceRegistry& services() override { return m_services; }
    void addTopLevelMessageDelegate(TopLevelMessageDelegate) override {}

private:
    ServiceMap m_services;
};

class RecordingListener : public TrayIconListener {
public:
    void onTrayIconActivated() override { ++activations; }
    void onTrayMenuItemTriggered(const QString& id) override { items.append(id); }

    int activations = 0;
    QStringList items;
};

// The plug-in's window, which the shell tells about its icon.
HWND pluginWindow() {
    return FindWindowW(Win32TrayWindow::className, nullptr);
}

bool iconShown() {
    return holds(pluginWindow(), Win32TrayIcon::iconId) && iconWindows().size() == 1;
}

// Whether the shell still held the plug-in's icon when its window was being destroyed. Wine
// drops the icons of a destroyed window; Windows keeps them, as ghosts, until the pointer passes.
class IconAtWindowDestruction {
public:
    IconAtWindowDestruction()
        : m_window(pluginWindow())
        , m_hook(SetWindowsHookExW(WH_CALLWNDPROC, watch, nullptr, GetCurrentThreadId())) {
        s_current = this;
    }
    ~IconAtWindowDestruction() {
        UnhookWindowsHookEx(m_hook);
        s_current = nullptr;
    }

    std::optional<bool> held;

private:
    static LRESULT CALLBACK watch(int code, WPARAM wParam, LPARAM lParam) {
        const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && s_current && message->message == WM_DESTROY &&
            message->hwnd == s_current->m_window)
            s_current->held = holds(message->hwnd, Win32TrayIcon::iconId);
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline IconAtWindowDestruction* s_current = nullptr;
    HWND m_window;
    HHOOK m_hook;
};

// The version-4 callback, as the shell sends it.
void sendCallback(UINT event, UINT id) {
    SendMessageW(pluginWindow(), Win32TrayIcon::callbackMessage, MAKEWPARAM(10, 10),
                 MAKELPARAM(event, id));
}

const QList<TrayMenuItem> cardMenu{
    {QStringLiteral("open"), QStringLiteral("เปิดการ์ด"), true},
    {QStringLiteral("stop"), QStringLiteral("หยุดออนไลน์"), false},
    {QStringLiteral("quit"), QStringLiteral("Quit & close"), true},
};
} // namespace

// The Windows tray plug-in, registered as a host registers it, against Wine's shell.
class Win32TrayIconTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_images;
    std::unique_ptr<TrayRegistrar> m_registrar;
    std::shared_ptr<TrayIcon> m_icon;
    RecordingListener m_listener;

    QString imageFile(const QString& name, QColor colour) const {
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(colour);
        const QString path = m_images.filePath(name + QStringLiteral(".png"));
        image.save(path);
        return path;
    }
    void destroyIcon() {
        if (m_icon)
            m_icon->removeListener(&m_listener);
        m_icon.reset();
        m_registrar.reset();
    }

private slots:
    void init() {
        m_registrar = std::make_unique<TrayRegistrar>();
        velmora_tray_plugin_register(m_registrar->handle());
        m_icon = m_registrar->services().find<TrayIcon>();
        QVERIFY(m_icon);
        m_listener = {};
        m_icon->addListener(&m_listener);
    }
    // Wine takes 2 s to take an icon out: it waits for the X window of the icon to withdraw.
    void cleanup() {
        destroyIcon();
        QTRY_VERIFY(iconWindows().isEmpty());
    }

    void isAvailableWithExplorersTaskbar() {
        QVERIFY(FindWindowW(L"Shell_TrayWnd", nullptr));
        QVERIFY(m_icon->isAvailable());
    }

    void visibilityPutsTheIconInAndTakesItOut() {
        QVERIFY(pluginWindow());
        QVERIFY(!holds(pluginWindow(), Win32TrayIcon::iconId));
        m_icon->setVisible(true);
        QTRY_VERIFY(iconShown());
        m_icon->setVisible(true);
        QTRY_VERIFY(iconShown());

        m_icon->setVisible(false);
        QVERIFY(!holds(pluginWindow(), Win32TrayIcon::iconId));
        QTRY_VERIFY(iconWindows().isEmpty());

        // Going with the plug-in's service takes the icon out before its window goes.
        m_icon->setVisible(true);
        QTRY_VERIFY(iconShown());
        const HWND window = pluginWindow();
        {
            const IconAtWindowDestruction destruction;
            destroyIcon();
            QCOMPARE(destruction.held, std::optional(false));
        }
        QVERIFY(!IsWindow(window));
        QTRY_VERIFY(iconWindows().isEmpty());
    }

    void iconShowsTheImage_data() {
        QTest::addColumn<QStringList>("images");
        QTest::addColumn<bool>("whileShown");
        QTest::addColumn<COLORREF>("colour");
        QTest::newRow("none set: the program's icon")
            << QStringList() << false << programIconColour;
        QTest::newRow("before showing") << QStringList{"red"} << false << RGB(255, 0, 0);
        QTest::newRow("another while shown")
            << QStringList{"red", "blue"} << true << RGB(0, 0, 255);
        QTest::newRow("unreadable file while shown")
            << QStringList{"red", "missing"} << true << programIconColour;
    }
    void iconShowsTheImage() {
        QFETCH(QStringList, images);
        QFETCH(bool, whileShown);
        QFETCH(COLORREF, colour);
        const QString red = imageFile(QStringLiteral("red"), Qt::red);
        const QString blue = imageFile(QStringLiteral("blue"), Qt::blue);
        const QString missing = m_images.filePath(QStringLiteral("missing.png"));
        const QHash<QString, QString> files{{"red", red}, {"blue", blue}, {"missing", missing}};

        if (whileShown)
            m_icon->setVisible(true);
        for (const QString& image : images)
            m_icon->setIcon(files.value(image));
        m_icon->setVisible(true);
        QTRY_VERIFY(iconShown());
        QTRY_COMPARE(middleColour(iconWindows().constFirst()), colour);
    }

    void toolTipShowsOnThePointer_data() {
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<bool>("whileShown");
        QTest::addColumn<QString>("shown");
        const QString state = QStringLiteral("ออนไลน์ · 12,506 พ้อย");
        QTest::newRow("before showing") << state << false << state;
        // 127 UTF-16 units fit; the emoji's pair would be split at them.
        const QString filler(126, QLatin1Char('a'));
        QTest::newRow("too long") << filler + QStringLiteral("😀 ออนไลน์") << true << filler;
    }
    void toolTipShowsOnThePointer() {
        QFETCH(QString, toolTip);
        QFETCH(bool, whileShown);
        QFETCH(QString, shown);
        if (whileShown)
            m_icon->setVisible(true);
        m_icon->setToolTip(toolTip);
        m_icon->setVisible(true);
        QTRY_VERIFY(iconShown());

        restPointerOn(iconWindows().constFirst());
        QTRY_VERIFY2(shownTips().contains(shown), qPrintable(shownTips().join(" | ")));
    }

    void balloonShowsTheMessage_data() {
        QTest::addColumn<bool>("shownBefore");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString online = QStringLiteral("กำลังออนไลน์และสะสมแต้มเบื้องหลัง");
        QTest::newRow("shown icon") << true << online << online;
        // Windows shows balloons only for icons in the notification area. 255 UTF-16 units fit;
        // the tone mark after the 255th belongs to the consonant before it.
        const QString filler(254, QLatin1Char('a'));
        QTest::newRow("hidden icon, too long") << false << filler + QStringLiteral("พ้อย") << filler;
    }
    void balloonShowsTheMessage() {
        QFETCH(bool, shownBefore);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        m_icon->setVisible(shownBefore);
        m_icon->showMessage(QStringLiteral("Velmora"), text);
        QTRY_VERIFY(iconShown());
        QTRY_VERIFY2_WITH_TIMEOUT(shownTips().contains(shown), qPrintable(shownTips().join(" | ")),
                                  balloonWait);
    }

    // The shell's own click: the button's messages come first, then the selection.
    void clickOnTheIconActivates() {
        m_icon->setMenu(cardMenu);
        m_icon->setVisible(true);
        QTRY_VERIFY(iconShown());
        click(iconWindows().constFirst(), WM_LBUTTONDOWN, WM_LBUTTONUP);
        QTRY_COMPARE(m_listener.activations, 1);
        QTest::qWait(200);
        QCOMPARE(m_listener.activations, 1);
        QCOMPARE(m_listener.items, QStringList());
    }

    void callbackTellsTheListeners_data() {
        QTest::addColumn<UINT>("event");
        QTest::addColumn<UINT>("id");
        QTest::addColumn<int>("activations");
        QTest::newRow("selected") << UINT(NIN_SELECT) << Win32TrayIcon::iconId << 1;
        QTest::newRow("selected from the keyboard")
            << UINT(NIN_KEYSELECT) << Win32TrayIcon::iconId << 1;
        QTest::newRow("button up, before the selection")
            << UINT(WM_LBUTTONUP) << Win32TrayIcon::iconId << 0;
        QTest::newRow("double click") << UINT(WM_LBUTTONDBLCLK) << Win32TrayIcon::iconId << 0;
        QTest::newRow("pointer passing") << UINT(WM_MOUSEMOVE) << Win32TrayIcon::iconId << 0;
        QTest::newRow("another icon") << UINT(NIN_SELECT) << Win32TrayIcon::iconId + 1 << 0;
    }
    void callbackTellsTheListeners() {
        QFETCH(UINT, event);
        QFETCH(UINT, id);
        QFETCH(int, activations);
        sendCallback(event, id);
        // Told on the next pass of the loop, not inside the shell's message.
        QCOMPARE(m_listener.activations, 0);
        QCoreApplication::processEvents();
        QCOMPARE(m_listener.activations, activations);
        QCOMPARE(m_listener.items, QStringList());
    }

    void menuTellsThePickedItem_data() {
        QTest::addColumn<QList<WPARAM>>("keys");
        QTest::addColumn<QStringList>("picked");
        QTest::newRow("first") << QList<WPARAM>{VK_DOWN, VK_RETURN} << QStringList{"open"};
        QTest::newRow("last, past the grayed one")
            << QList<WPARAM>{VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN} << QStringList{"quit"};
        QTest::newRow("grayed") << QList<WPARAM>{VK_DOWN, VK_DOWN, VK_RETURN, VK_ESCAPE}
                                << QStringList();
        QTest::newRow("closed") << QList<WPARAM>{VK_DOWN, VK_ESCAPE} << QStringList();
    }
    // A right click on the shell's icon, and the keys in the menu it opens.
    void menuTellsThePickedItem() {
        QFETCH(QList<WPARAM>, keys);
        QFETCH(QStringList, picked);
        m_icon->setMenu(cardMenu);
        m_icon->setVisible(true);
        QTRY_VERIFY(iconShown());

        const PopupMenuPlayer player(keys);
        click(iconWindows().constFirst(), WM_RBUTTONDOWN, WM_RBUTTONUP);
        QTRY_VERIFY(player.played());
        QCOMPARE(player.shownItems(),
                 QStringList({"เปิดการ์ด", "หยุดออนไลน์ (grayed)", "Quit && close"}));
        // The menu is over once nothing is left of it on the screen.
        QTRY_VERIFY(!FindWindowW(L"#32768", nullptr) ||
                    !IsWindowVisible(FindWindowW(L"#32768", nullptr)));
        QTRY_COMPARE(m_listener.items, picked);
        QCOMPARE(m_listener.activations, 0);
    }

    // A new Explorer broadcasts "TaskbarCreated" and knows none of the old one's icons.
    void restartedExplorerGetsTheIconBack_data() {
        QTest::addColumn<bool>("visible");
        QTest::newRow("shown") << true;
        QTest::newRow("hidden") << false;
    }
    void restartedExplorerGetsTheIconBack() {
        QFETCH(bool, visible);
        m_icon->setVisible(visible);
        QTRY_COMPARE(iconShown(), visible);
        forget(pluginWindow(), Win32TrayIcon::iconId);
        QVERIFY(iconWindows().isEmpty());

        // The shell answers at once: its tray has the icon when the call returns.
        SendMessageTimeoutW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0,
                            SMTO_ABORTIFHUNG, 2000, nullptr);
        QCOMPARE(iconShown(), visible);
        if (!visible)
            return;
        // In version 4 again: the shell's click comes as a selection.
        click(iconWindows().constFirst(), WM_LBUTTONDOWN, WM_LBUTTONUP);
        QTRY_COMPARE(m_listener.activations, 1);
    }
};

QTEST_GUILESS_MAIN(Win32TrayIconTest)
#include "win32_tray_icon_test.moc"
