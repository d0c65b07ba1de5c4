#include "view_types.h"

#include "app_version_badge_state.h"
#include "discord_login_card.h"
#include "discord_login_card_slot.h"
#include "eos_id_status_text.h"
#include "my_card_screen.h"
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
    // Named apart from the view MyCardScreen.qml, which reads its View values.
    qmlRegisterUncreatableType<MyCardScreen>(uri, 1, 0, "CardScreen",
                                             QStringLiteral("The entry makes the card screen"));
    qmlRegisterUncreatableType<DiscordLoginCard>(uri, 1, 0, "DiscordLoginCardController",
                                                 QStringLiteral("A DiscordLoginCardSlot makes it"));
    qmlRegisterType<DiscordLoginCardSlot>(uri, 1, 0, "DiscordLoginCardSlot");
}
