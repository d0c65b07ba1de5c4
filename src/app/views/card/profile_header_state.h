#pragma once

#include "my_card_screen.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The profile header's texts for the card screen's current state, and its copy
// button.
class ProfileHeaderState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MyCardScreen* screen READ screen WRITE setScreen NOTIFY screenChanged)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString statusColor READ statusColor NOTIFY changed)
    Q_PROPERTY(QString eosIdLine READ eosIdLine NOTIFY changed)
    // The points card opens the history only for a loaded EOS ID.
    Q_PROPERTY(bool hasEosId READ hasEosId NOTIFY changed)
public:
    static inline const QString copiedColor = QStringLiteral("#2E7D32");

    explicit ProfileHeaderState(QObject* parent = nullptr);

    MyCardScreen* screen() const { return _screen; }
    void setScreen(MyCardScreen* screen);

    const QString& name() const { return _name; }
    const QString& statusText() const { return _statusText; }
    const QString& statusColor() const { return _statusColor; }
    const QString& eosIdLine() const { return _eosIdLine; }
    bool hasEosId() const { return _hasEosId; }

    // Puts the EOS ID (or an empty text) on the clipboard and says so for one
    // second.
    Q_INVOKABLE void copyEosId();

signals:
    void screenChanged();
    void changed();

private:
    void refresh();

    QPointer<MyCardScreen> _screen;
    QString _name;
    QString _statusText;
    QString _statusColor;
    QString _eosIdLine;
    bool _hasEosId = false;
};
