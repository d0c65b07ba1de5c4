// Reads or stores the member's session from a process of its own, as the app's next start
// would find it: the token in the system keychain, the rest in the preference file named on the
// command line.
//   stored_session_tool read <preference file>
//       prints the stored session as JSON (the token as its SHA-256); exit code 1 when a store
//       cannot be read
//   stored_session_tool save <preference file> <EOS ID> <player name>
//       stores a remembered sign-in with the token given on standard input

#include "platform/failure.h"
#include "platform/preference_store.h"
#include "services/eos_service.h"
#include "session/auth_session.h"
#include "stored_session.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 3)
        return 2;
    PreferenceStore preferences(arguments.at(2));
    PreferenceStore::setInstance(&preferences);
    try {
        if (arguments.at(1) == QLatin1String("read") && arguments.size() == 3) {
            std::printf("%s\n", StoredSession::read().toJson().dump().c_str());
            return 0;
        }
        if (arguments.at(1) == QLatin1String("save") && arguments.size() == 5) {
            const QString token = QTextStream(stdin).readLine().trimmed();
            runTask(AuthSession::save(token,
                                      {{"id", "1"},
                                       {"username", arguments.at(4).toStdString()},
                                       {"eos_id", arguments.at(3).toStdString()}},
                                      true));
            runTask(EosService::saveEosId(arguments.at(3)));
            runTask(EosService::savePlayerName(arguments.at(4)));
            return 0;
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "stored_session_tool: %s\n", qPrintable(describeFailure(failure)));
        return 1;
    }
    return 2;
}
