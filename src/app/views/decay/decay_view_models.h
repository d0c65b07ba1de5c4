#pragma once

#include "decay_card_state.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// Creates the tribe decay card's state for its view, which it belongs to and ends with: its
// timers do not outlive the card.
class DecayViewModels : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // The tribe decay card, collapsed; it loads at once.
    Q_INVOKABLE DecayCardState* decayCard(QObject* owner) const;
    // The lines of the tribe details sheet as of now (a DecayDetails), or
    // undefined without data.
    Q_INVOKABLE QVariant decayDetails(DecayCardState* decayCard) const;
};
