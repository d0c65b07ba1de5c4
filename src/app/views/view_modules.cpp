#include "view_modules.h"

#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

// The modules are static: their plug-ins register their types only when imported here, in a
// file every program that shows the views links.
Q_IMPORT_QML_PLUGIN(Velmora_Views_ComponentsPlugin)
Q_IMPORT_QML_PLUGIN(Velmora_Views_SignInPlugin)
Q_IMPORT_QML_PLUGIN(Velmora_Views_UpdatePlugin)
Q_IMPORT_QML_PLUGIN(Velmora_Views_TabsPlugin)
Q_IMPORT_QML_PLUGIN(Velmora_Views_DecayPlugin)
Q_IMPORT_QML_PLUGIN(Velmora_Views_PointsHistoryPlugin)
Q_IMPORT_QML_PLUGIN(Velmora_Views_AboutPlugin)
Q_IMPORT_QML_PLUGIN(Velmora_Views_CardPlugin)
Q_IMPORT_QML_PLUGIN(Velmora_Views_AppPlugin)

namespace {
// Where the modules' files lie in the resources, as their build declares.
const QString modulesRoot = QStringLiteral("qrc:/qt/qml");
} // namespace

void useViewModules(QQmlEngine& engine) {
    engine.addImportPath(modulesRoot);
}

QUrl viewUrl(const QString& moduleAndFile) {
    return QUrl(modulesRoot + QStringLiteral("/Velmora/Views/") + moduleAndFile);
}
