/*
 * Makes the C++ view classes known to QML under one module name, version 1.0. Registration has to
 * come before loading QML that imports the module. Classes that QML may instantiate, classes that
 * C++ creates and per-engine singletons each use a different registration call.
 */
#include "view_types.h"

#include "app_version_badge_state.h"
#include "card_tab_texts.h"
#include "card_view_models.h"
#include "discord_login_card.h"
#include "discord_login_card_slot.h"
#include "eos_id_status_text.h"
#include "motion_step.h"
#include "my_card_screen.h"
#include "online_users_model.h"
#include "profile_header_state.h"
#include "ranks_tab_state.h"
#include "sci_fi_grid_painter.h"
#include "session_clock.h"
#include "transient_messages.h"
#include "unclaimed_boxes_model.h"
#include "update_screen_text.h"

#include <QQmlEngine>

void registerViewTypes() {
    // Lasts for the whole process, so a repeated call registers nothing again.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    const char* uri = "Velmora";
    qmlRegisterType<SciFiGridPainter>(uri, 1, 0, "SciFiGridPainter");
    qmlRegisterType<UpdateScreenText>(uri, 1, 0, "UpdateScreenText");
    qmlRegisterType<AppVersionBadgeState>(uri, 1, 0, "AppVersionBadgeState");
    // The engine calls this factory on first use and owns the object it returns, so each engine
    // has its own instance.
    qmlRegisterSingletonType<EosIdStatusText>(
        uri, 1, 0, "EosIdStatusText",
        [](QQmlEngine*, QJSEngine*) -> QObject* { return new EosIdStatusText; });
    // QML can use the type's name and enums, but trying to create one fails with this message.
    qmlRegisterUncreatableType<TransientMessages>(uri, 1, 0, "TransientMessages",
                                                  QStringLiteral("The card screen owns them"));
    // Named apart from the view MyCardScreen.qml, which reads its View values.
    qmlRegisterUncreatableType<MyCardScreen>(uri, 1, 0, "CardScreen",
                                             QStringLiteral("The entry makes the card screen"));
    // The QML name differs from the class name; QML files must use the string given here.
    qmlRegisterUncreatableType<DiscordLoginCard>(uri, 1, 0, "DiscordLoginCardController",
                                                 QStringLiteral("A DiscordLoginCardSlot makes it"));
    // Unlike the card itself, the slot can be declared in QML.
    qmlRegisterType<DiscordLoginCardSlot>(uri, 1, 0, "DiscordLoginCardSlot");
    qmlRegisterType<ProfileHeaderState>(uri, 1, 0, "ProfileHeaderState");
    qmlRegisterType<SessionClock>(uri, 1, 0, "SessionClock");
    qmlRegisterType<MotionStep>(uri, 1, 0, "MotionStep");
    qmlRegisterType<RanksTabState>(uri, 1, 0, "RanksTabState");
    qmlRegisterType<OnlineUsersModel>(uri, 1, 0, "OnlineUsersModel");
    qmlRegisterType<UnclaimedBoxesModel>(uri, 1, 0, "UnclaimedBoxesModel");
    qmlRegisterSingletonType<CardViewModels>(
        uri, 1, 0, "CardViewModels",
        [](QQmlEngine*, QJSEngine*) -> QObject* { return new CardViewModels; });
    qmlRegisterSingletonType<CardTabTexts>(
        uri, 1, 0, "CardTabTexts",
        [](QQmlEngine*, QJSEngine*) -> QObject* { return new CardTabTexts; });
}
