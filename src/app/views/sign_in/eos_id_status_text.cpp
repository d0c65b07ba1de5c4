/*
 * Builds the status panel's heading and picks its button by code.
 */
#include "eos_id_status_text.h"

QString EosIdStatusText::heading(const QString& eosId) {
    return QStringLiteral("EosID : ") + eosId;
}

bool EosIdStatusText::offersStop(int code) {
    return code == 200;
}
