#pragma once

#include <QObject>
#include <QString>

// What the EOS-ID status panel derives from the card screen's state.
class EosIdStatusText : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    Q_INVOKABLE static QString heading(const QString& eosId);
    // The stop button when the card session was started (code 200), else the change-account one.
    Q_INVOKABLE static bool offersStop(int code);
};
