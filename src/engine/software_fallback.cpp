#include "software_fallback.h"

#include "graphics_setting.h"
#include "platform/log.h"
#include "process_end.h"
#include "process_replacement.h"
#include "velmora_engine.h"

SoftwareFallback::Actions SoftwareFallback::forThisProcess() {
    return {GraphicsSetting::write, ProcessReplacement::start, [] { ProcessEnd::now(0); }};
}

void SoftwareFallback::run(SceneGraphBackend::Choice failed, const QString& reason,
                           const QStringList& arguments, const Actions& actions) {
    const QString software = SceneGraphBackend::valueOf(SceneGraphBackend::Choice::Software);
    qCWarning(lcEngine).noquote()
        << QStringLiteral("⚠️ Warning: Qt Quick cannot draw with %1 (%2): the app starts "
                          "again with the software renderer, and graphics/backend=%3 keeps "
                          "it for the next starts")
               .arg(SceneGraphBackend::nameOf(failed), reason, software);
    if (!actions.remember(software))
        qCWarning(lcEngine).noquote()
            << QStringLiteral("⚠️ Warning: graphics/backend=%1 could not be stored: the next "
                              "start tries %2 again")
                   .arg(software, SceneGraphBackend::nameOf(failed));
    // The new copy draws in software even where the setting could not be stored. The drawing is
    // watched only once the window shows, so the new copy shows its window too, even after a
    // hidden start.
    QStringList again = SceneGraphBackend::withSwitch(arguments, software);
    again.removeAll(QStringLiteral(VELMORA_BACKGROUND_ARGUMENT));
    if (!actions.startAgain(again)) {
        qCWarning(lcEngine).noquote()
            << QStringLiteral("⚠️ Warning: the app could not be started again: this window "
                              "goes on with %1")
                   .arg(SceneGraphBackend::nameOf(failed));
        return;
    }
    actions.endThisProcess();
}
