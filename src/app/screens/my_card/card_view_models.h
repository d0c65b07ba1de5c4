#pragma once

#include "my_card_screen.h"

#include <QObject>
#include <QString>
#include <QVariant>

// Creates the full card's view models that need more than a default
// constructor. Each one belongs to the view item passed as `owner` and ends
// with it: a stream card's subscription, the decay card's timers and a sheet's
// load do not outlive their view.
class CardViewModels : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The ONLINE card: the realtime link's online count, no starting value.
    Q_INVOKABLE QObject* onlineUsersCard(QObject* owner) const;
    // The POINTS card: the link's points, starting from the record's points as
    // they are now.
    Q_INVOKABLE QObject* pointsCard(MyCardScreen* screen, QObject* owner) const;
    // The tribe decay card, collapsed; it loads at once.
    Q_INVOKABLE QObject* decayCard(QObject* owner) const;
    // The lines of the tribe details sheet as of now (a DecayDetails), or
    // undefined without data.
    Q_INVOKABLE QVariant decayDetails(QObject* decayCard) const;
    // The points history of `eosId`; it loads once, at once.
    Q_INVOKABLE QObject* pointsHistory(const QString& eosId, QObject* owner) const;
};
