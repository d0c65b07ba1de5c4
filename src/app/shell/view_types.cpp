#include "view_types.h"

#include "app_version_badge_state.h"
#include "eos_id_status_text.h"
#include "sci_fi_grid_painter.h"
#include "transient_messages.h"
#include "update_screen_text.h"

#include <QQmlEngine>

void registerViewTypes() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    const char* uri = "Velmora";
    qmlRegisterType<SciFiGridPainter>(uri, 1, 0, "SciFiGridPainter");
    qmlRegisterType<UpdateScreenText>(uri, 1, 0, "UpdateScreenText");
    qmlRegisterType<AppVersionBadgeState>(uri, 1, 0, "AppVersionBadgeState");
    qmlRegisterSingletonType<EosIdStatusText>(
        uri, 1, 0, "EosIdStatusText",
        [](QQmlEngine*, QJSEngine*) -> QObject* { return new EosIdStatusText; });
    qmlRegisterUncreatableType<TransientMessages>(uri, 1, 0, "TransientMessages",
                                                  QStringLiteral("The card screen owns them"));
}
