#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What the EOS-ID status panel derives from the card screen's state.
class EosIdStatusText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE static QString heading(const QString& eosId);
    // The stop button when the card session was started (code 200), else the change-account one.
    Q_INVOKABLE static bool offersStop(int code);
};
