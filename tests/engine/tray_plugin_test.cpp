#include "engine/plugins/tray/tray_plugin.h"
#include "engine_under_test.h"
#include "platform/tray_icon.h"
#include "support/panel_host.h"
#include "support/private_session_bus.h"
#include "support/recording_notifications.h"
#include "support/recording_status_notifier_watcher.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
using Pixmap = PanelHost::Pixmap;
using MenuEntry = PanelHost::MenuEntry;
// The six colour bytes of the two constants all differ, so swapped channels or flipped rows cannot
// pass the pixel checks. qRgb() makes them opaque, hence the 0xff alpha byte expected there.
const QRgb topColour = qRgb(0x12, 0x34, 0x56);
const QRgb bottomColour = qRgb(0xab, 0xcd, 0xef);

// Keeps activations and menu clicks apart, so that a case can also check that one was not reported
// as the other.
class RecordingListener : public TrayIconListener {
public:
    void onTrayIconActivated() override { ++activations; }
    void onTrayMenuItemTriggered(const QString& id) override { triggered.append(id); }

    int activations = 0;
    QStringList triggered;
};

// Takes ints because a value such as 0xff inside braces would be a narrowing conversion to a
// signed char. The cast keeps the low eight bits.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray result;
    for (const int value : values)
        result.append(char(value));
    return result;
}

} // namespace

// The Linux tray icon over a session bus of the test's own, with a panel's watcher and host on
// it, as a desktop would have them.
class TrayPluginTest : public QObject {
    Q_OBJECT

    PrivateSessionBus m_bus;
    QTemporaryDir m_folder;
    std::unique_ptr<EngineUnderTest> m_engine;
    std::shared_ptr<TrayIcon> m_icon;
    // The icon gets a plain pointer to this member, so makeIcon() and cleanup() have to add and
    // remove it in pairs.
    RecordingListener m_listener;

    // Cases choose when to call this relative to creating the watcher and host, since that order
    // is part of what some of them test. The icon starts out not shown; a case calls setVisible()
    // itself.
    void makeIcon() {
        m_engine = std::make_unique<EngineUnderTest>();
        auto& registrar = m_engine->registrar("TrayPlugin");
        velmora_tray_plugin_register(registrar.handle());
        m_icon = registrar.services().find<TrayIcon>();
        QVERIFY(m_icon);
        m_icon->addListener(&m_listener);
    }

    // A square PNG, one colour above the middle, another below.
    QString imageFile() const {
        // 64 pixels is also the largest size the host is expected to be offered.
        QImage image(64, 64, QImage::Format_ARGB32);
        image.fill(topColour);
        // Rows 32 to 63 take the second colour. Scaled to 16 pixels that still leaves eight rows
        // of each, so the first and the last pixel stay clear of the boundary.
        for (int y = 32; y < 64; ++y) {
            for (int x = 0; x < 64; ++x)
                image.setPixel(x, y, bottomColour);
        }
        // The path is the same on each call, so a later call overwrites the file with equal
        // content.
        const QString file = m_folder.filePath(QStringLiteral("icon.png"));
        image.save(file);
        return file;
    }

    // The bus name the icon registered with `watcher` as.
    static QString registeredService(const RecordingStatusNotifierWatcher& watcher) {
        // value(0) gives an empty string where nothing has registered yet, so callers wait for a
        // registration first.
        return watcher.registrations().value(0);
    }

private slots:
    // A failure here keeps the cases from running at all, so none of them works without the
    // private bus.
    void initTestCase() {
        QVERIFY2(m_bus.isRunning(), qPrintable(m_bus.errorText()));
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        QVERIFY(m_folder.isValid());
    }
    // Also runs after a case that failed, possibly before it had an icon, hence the null check.
    // The listener comes off while the icon still exists, and the icon is released before the
    // engine it was found in.
    void cleanup() {
        if (m_icon)
            m_icon->removeListener(&m_listener);
        m_icon.reset();
        m_engine.reset();
        // Fresh values, so that the next case counts from zero.
        m_listener = {};
    }

    void registersWithEveryWatcherWhileVisible() {
        auto watcher = std::make_unique<RecordingStatusNotifierWatcher>();
        QVERIFY(watcher->isRegistered());
        makeIcon();
        // An absence cannot be polled for: the wait gives an unwanted registration time to arrive.
        QTest::qWait(100);
        QVERIFY(watcher->registrations().isEmpty());

        m_icon->setVisible(true);
        QTRY_COMPARE_WITH_TIMEOUT(watcher->registrations().size(), 1, 5000);
        const QString service = registeredService(*watcher);
        // The name must carry this process's id: for process 4242,
        // "org.kde.StatusNotifierItem-4242-1" matches. The number at the end is left open.
        const QRegularExpression name(QStringLiteral("^org\\.kde\\.StatusNotifierItem-%1-\\d+$")
                                          .arg(QCoreApplication::applicationPid()));
        QVERIFY2(name.match(service).hasMatch(), qPrintable(service));
        // The name has to be held by the process's shared session connection, whose unique name
        // baseService() returns.
        QCOMPARE(QDBusConnection::sessionBus().interface()->serviceOwner(service).value(),
                 QDBusConnection::sessionBus().baseService());

        // The panel restarts: its new watcher is told again.
        watcher.reset();
        // The old watcher is destroyed before this line. Assigning directly would construct the
        // new one while the old still held its place on the bus.
        watcher = std::make_unique<RecordingStatusNotifierWatcher>();
        QVERIFY(watcher->isRegistered());
        // The icon must come back under the name it had before, not under a new one.
        QTRY_COMPARE_WITH_TIMEOUT(watcher->registrations(), QStringList{service}, 5000);
        QCOMPARE(watcher->items(), QStringList{service});
    }

    void hiddenItIsPassiveAndGoneFromTheWatcher() {
        auto watcher = std::make_unique<RecordingStatusNotifierWatcher>();
        PanelHost host;
        makeIcon();
        m_icon->setVisible(true);
        QTRY_COMPARE_WITH_TIMEOUT(watcher->items().size(), 1, 5000);
        // Read while the icon is shown, as the name is needed below after the icon has given it
        // up.
        const QString service = registeredService(*watcher);
        QCOMPARE(host.itemProperty(service, QStringLiteral("Status")).toString(),
                 QStringLiteral("Active"));

        m_icon->setVisible(false);
        QTRY_VERIFY_WITH_TIMEOUT(watcher->items().isEmpty(), 5000);
        // Hiding gives up the item's bus name.
        QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(service).value());
        // The host's record is compared in order: one Active from showing, then one Passive from
        // hiding.
        QTRY_COMPARE_WITH_TIMEOUT(
            host.statuses, (QStringList{QStringLiteral("Active"), QStringLiteral("Passive")}),
            5000);
        // With the item's own name gone, the connection's unique name still reaches the object,
        // which stays readable and reports itself passive.
        QCOMPARE(
            host.itemProperty(QDBusConnection::sessionBus().baseService(), QStringLiteral("Status"))
                .toString(),
            QStringLiteral("Passive"));

        // A hidden icon is not registered with a watcher that comes meanwhile, and is once shown.
        watcher.reset();
        watcher = std::make_unique<RecordingStatusNotifierWatcher>();
        QTest::qWait(200);
        QVERIFY(watcher->registrations().isEmpty());
        m_icon->setVisible(true);
        QTRY_COMPARE_WITH_TIMEOUT(watcher->items(), QStringList{service}, 5000);
    }

    // Walks through each way of gaining and losing a host. A watcher alone is not enough, because
    // without a host nobody would draw the icon.
    void availableOnlyWhileAHostIsRegistered() {
        makeIcon();
        QVERIFY(!m_icon->isAvailable());
        auto watcher = std::make_unique<RecordingStatusNotifierWatcher>();
        QTest::qWait(100);
        QVERIFY(!m_icon->isAvailable());

        auto host = std::make_unique<PanelHost>();
        QVERIFY(host->registerWithWatcher());
        QTRY_VERIFY_WITH_TIMEOUT(m_icon->isAvailable(), 5000);
        // Only the host goes here; the watcher stays.
        host.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!m_icon->isAvailable(), 5000);

        host = std::make_unique<PanelHost>();
        QVERIFY(host->registerWithWatcher());
        QTRY_VERIFY_WITH_TIMEOUT(m_icon->isAvailable(), 5000);
        // A restarted watcher knows no host until they register again.
        watcher.reset();
        // Here the host object still lives, but without a watcher it no longer counts.
        QTRY_VERIFY_WITH_TIMEOUT(!m_icon->isAvailable(), 5000);
        watcher = std::make_unique<RecordingStatusNotifierWatcher>();
        QTest::qWait(100);
        QVERIFY(!m_icon->isAvailable());
        QVERIFY(host->registerWithWatcher());
        QTRY_VERIFY_WITH_TIMEOUT(m_icon->isAvailable(), 5000);
    }

    void availableAtOnceWhereAHostRuns() {
        RecordingStatusNotifierWatcher watcher;
        PanelHost host;
        QVERIFY(host.registerWithWatcher());
        makeIcon();
        // There is no wait here on purpose: the icon must already know of the running host when
        // makeIcon() returns.
        QVERIFY(m_icon->isAvailable());
    }

    void theHostReadsTheItem() {
        RecordingStatusNotifierWatcher watcher;
        PanelHost host;
        makeIcon();
        // Icon and tooltip are set while hidden, so the host's first reads must already find them.
        m_icon->setIcon(imageFile());
        m_icon->setToolTip(QStringLiteral("ออนไลน์ · 12,506 พ้อย"));
        m_icon->setVisible(true);
        QTRY_COMPARE_WITH_TIMEOUT(watcher.items().size(), 1, 5000);
        const QString service = registeredService(watcher);

        const QList<std::pair<QString, QVariant>> properties = {
            {QStringLiteral("Category"), QStringLiteral("ApplicationStatus")},
            {QStringLiteral("Id"), QStringLiteral("velmora")},
            {QStringLiteral("Title"), QStringLiteral("Velmora")},
            {QStringLiteral("Status"), QStringLiteral("Active")},
            {QStringLiteral("IconName"), QStringLiteral(VELMORA_APP_ID)},
            {QStringLiteral("ItemIsMenu"), false},
        };
        for (const auto& [name, expected] : properties)
            QCOMPARE(host.itemProperty(service, name), expected);
        // The menu is an object of its own; its path is taken from the item, as a panel would do,
        // rather than assumed.
        const auto menu =
            host.itemProperty(service, QStringLiteral("Menu")).value<QDBusObjectPath>();
        QCOMPARE(host.property(service, menu.path(), PanelHost::menuInterface,
                               QStringLiteral("Version")),
                 QVariant(3u));

        // The panel's sizes, each a square of ARGB pixels in network byte order: the image's
        // top row in the first pixels, its bottom row in the last.
        const QList<Pixmap> pixmaps = PanelHost::pixmapsOf(
            host.itemProperty(service, QStringLiteral("IconPixmap")).value<QDBusArgument>());
        // Collected in the loop and compared after it, so that an empty list, for which the loop
        // checks nothing, fails too.
        QList<int> sizes;
        for (const Pixmap& pixmap : pixmaps) {
            sizes.append(pixmap.width);
            QCOMPARE(pixmap.height, pixmap.width);
            // Four bytes a pixel without row padding: the 16 pixel square takes 16 * 16 * 4 = 1024
            // bytes.
            QCOMPARE(pixmap.argb.size(), pixmap.width * pixmap.height * 4);
            QCOMPARE(pixmap.argb.first(4), bytes({0xff, 0x12, 0x34, 0x56}));
            QCOMPARE(pixmap.argb.last(4), bytes({0xff, 0xab, 0xcd, 0xef}));
        }
        QCOMPARE(sizes, (QList<int>{16, 22, 32, 48, 64}));

        QCOMPARE(host.toolTip(service),
                 (QStringList{QStringLiteral("Velmora"), QStringLiteral("ออนไลน์ · 12,506 พ้อย")}));

        // Changes are announced.
        m_icon->setToolTip(QStringLiteral("ในเกม"));
        // Exactly one is expected although the tooltip was also set before the icon was shown, so
        // that first setting must not add to the count.
        QTRY_COMPARE_WITH_TIMEOUT(host.newToolTips, 1, 5000);
        QCOMPARE(host.toolTip(service),
                 (QStringList{QStringLiteral("Velmora"), QStringLiteral("ในเกม")}));
        m_icon->setIcon(imageFile());
        QTRY_COMPARE_WITH_TIMEOUT(host.newIcons, 1, 5000);
    }

    void activatingTheItemTellsTheListeners() {
        RecordingStatusNotifierWatcher watcher;
        PanelHost host;
        makeIcon();
        m_icon->setVisible(true);
        QTRY_COMPARE_WITH_TIMEOUT(watcher.items().size(), 1, 5000);

        // The two arguments are the screen position of the click, which the listener interface
        // does not pass on.
        const QDBusMessage reply =
            host.call(registeredService(watcher), PanelHost::itemPath, PanelHost::itemInterface,
                      QStringLiteral("Activate"), {10, 20});
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        // Polled for separately, because the reply does not prove that the listener has been told.
        QTRY_COMPARE_WITH_TIMEOUT(m_listener.activations, 1, 5000);
        QVERIFY(m_listener.triggered.isEmpty());
    }

    void theHostShowsAndClicksTheMenu() {
        RecordingStatusNotifierWatcher watcher;
        PanelHost host;
        makeIcon();
        m_icon->setVisible(true);
        QTRY_COMPARE_WITH_TIMEOUT(watcher.items().size(), 1, 5000);
        const QString service = registeredService(watcher);
        // Each entry is an id for the listener, a label and whether it is enabled.
        m_icon->setMenu({{QStringLiteral("card"), QStringLiteral("เปิด_การ์ด"), true},
                         {QStringLiteral("stop"), QStringLiteral("หยุดออนไลน์"), false},
                         {QStringLiteral("quit"), QStringLiteral("ออก"), true}});
        QTRY_COMPARE_WITH_TIMEOUT(host.layoutRevisions.size(), 1, 5000);
        uint revision = 0;
        const MenuEntry root = host.menu(service, &revision);
        // The menu protocol reserves id 0 for the root.
        QCOMPARE(root.id, 0);
        // The layout that was read must be the one last announced, or a panel could not tell
        // whether its copy is current.
        QCOMPARE(revision, host.layoutRevisions.last());
        // An underscore of the text is doubled, or it would mark an access key.
        QCOMPARE(root.childLabels(),
                 (QStringList{QStringLiteral("เปิด__การ์ด"), QStringLiteral("หยุดออนไลน์"),
                              QStringLiteral("ออก")}));
        QCOMPARE(root.childrenEnabled(), (QList<bool>{true, false, true}));

        // Entries are clicked by the id found in the layout, not by their position.
        QCOMPARE(host.clickMenuEntry(service, root.children[0].id).type(),
                 QDBusMessage::ReplyMessage);
        QTRY_COMPARE_WITH_TIMEOUT(m_listener.triggered, QStringList{QStringLiteral("card")}, 5000);
        // Disabled: nothing, as below.
        host.clickMenuEntry(service, root.children[1].id);

        m_icon->setMenu({{QStringLiteral("quit"), QStringLiteral("ออก"), true}});
        QTRY_COMPARE_WITH_TIMEOUT(host.layoutRevisions.size(), 2, 5000);
        uint newRevision = 0;
        const MenuEntry newRoot = host.menu(service, &newRevision);
        QVERIFY(newRevision > revision);
        QCOMPARE(newRoot.childLabels(), QStringList{QStringLiteral("ออก")});
        // A click on an entry of the menu before names no entry of this one.
        QCOMPARE(host.clickMenuEntry(service, root.children[0].id).type(),
                 QDBusMessage::ErrorMessage);
        // This entry is first in its menu, just as the stale one was. One is refused and the other
        // accepted, so ids must not be reused from one menu to the next.
        QCOMPARE(host.clickMenuEntry(service, newRoot.children[0].id).type(),
                 QDBusMessage::ReplyMessage);
        QTRY_COMPARE_WITH_TIMEOUT(m_listener.triggered.size(), 2, 5000);
        // The full list also covers the disabled entry: had its click counted, "stop" would stand
        // between these two.
        QCOMPARE(m_listener.triggered,
                 (QStringList{QStringLiteral("card"), QStringLiteral("quit")}));
        QCOMPARE(m_listener.activations, 0);
    }

    // The icon is never shown here, so messages must not depend on its visibility.
    void aMessageIsOneNotificationWithTheIcon() {
        RecordingNotifications notifications;
        QVERIFY(notifications.isRegistered());
        makeIcon();
        m_icon->setIcon(imageFile());

        m_icon->showMessage(QStringLiteral("Velmora"), QStringLiteral("ออนไลน์ · 12,506 พ้อย"));
        // The first message has to be with the service before the second is sent, so that there is
        // a notification to replace.
        QTRY_COMPARE_WITH_TIMEOUT(notifications.shown().size(), 1, 5000);
        m_icon->showMessage(QStringLiteral("Velmora · ในเกม"), QStringLiteral("หยุดนับชั่วคราว"));
        QTRY_COMPARE_WITH_TIMEOUT(notifications.shown().size(), 2, 5000);

        const QList<RecordingNotifications::Shown> shown = notifications.shown();
        // Zero asks for a new notification; the second message names the first one's id and so
        // takes its place.
        QCOMPARE(shown[0].replacesId, 0u);
        QCOMPARE(shown[1].replacesId, RecordingNotifications::firstId);
        QCOMPARE(shown[1].summary, QStringLiteral("Velmora · ในเกม"));
        QCOMPARE(shown[1].body, QStringLiteral("หยุดนับชั่วคราว"));
        for (const RecordingNotifications::Shown& one : shown) {
            QCOMPARE(one.icon, QStringLiteral(VELMORA_APP_ID));
            // The image itself, RGBA row after row, for a desktop without the installed icon.
            const RecordingNotifications::Image& image = one.image;
            QCOMPARE(image.width, 64);
            QCOMPARE(image.height, 64);
            QCOMPARE(image.hasAlpha, true);
            QCOMPARE(image.bitsPerSample, 8);
            QCOMPARE(image.channels, 4);
            // Rows may be padded, so the stride is at least 256 bytes and the offsets below are
            // worked out from it.
            QVERIFY(image.rowStride >= 64 * 4);
            QCOMPARE(image.data.size(), image.rowStride * 64);
            QCOMPARE(image.data.first(4), bytes({0x12, 0x34, 0x56, 0xff}));
            // The last row starts after 63 strides, at byte 16128 with a stride of 256. Alpha
            // comes last here, unlike in the panel's pixmaps.
            QCOMPARE(image.data.sliced(image.rowStride * 63, 4), bytes({0xab, 0xcd, 0xef, 0xff}));
        }
    }
};

// The Q_OBJECT class is defined in this source file, so its generated moc code has to be included
// after it.
QTEST_MAIN(TrayPluginTest)
#include "tray_plugin_test.moc"
