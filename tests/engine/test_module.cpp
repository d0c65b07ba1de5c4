// The application module the engine tests load: it shows what its entry received on its root.

#include "engine/app_context.h"
#include "platform/url_launcher.h"

#include <QQuickItem>
#include <QVariant>
#include <stdexcept>

namespace {
// The names are a contract with the tests: "testRoot" is what EngineUnderTest::root() searches
// for, and the properties, which QQuickItem does not declare, are created by setProperty and read
// back by the same names.
QQuickItem* rootReporting(AppContext& context, const QString& entryName) {
    auto* root = new QQuickItem;
    root->setObjectName(QStringLiteral("testRoot"));
    root->setProperty("entryName", entryName);
    root->setProperty("assetDirectory", context.assetDirectory());
    root->setProperty("entryArguments", context.entryArguments());
    return root;
}
} // namespace

// C linkage keeps the symbol name plain, so it can be looked up by that name. With no launcher
// registered, the reported address is 0.
extern "C" Q_DECL_EXPORT void velmora_app_main(AppContext* context) {
    QQuickItem* root = rootReporting(*context, QStringLiteral("default"));
    const auto launcher = context->services().find<UrlLauncher>();
    root->setProperty("urlLauncherAddress", QVariant::fromValue(quintptr(launcher.get())));
    context->setRootView(root);
}

extern "C" Q_DECL_EXPORT void test_named_entry(AppContext* context) {
    context->setRootView(rootReporting(*context, QStringLiteral("named")));
}

// Throws before any root is set, for the run that must end with 1.
extern "C" Q_DECL_EXPORT void test_failing_entry(AppContext*) {
    throw std::runtime_error("the entry gave up");
}
