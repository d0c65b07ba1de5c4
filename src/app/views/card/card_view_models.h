#pragma once

#include "my_card_screen.h"
#include "stat_stream_state.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Creates the full card's stat cards, which need more than a default constructor. Each one
// belongs to the view item passed as `owner` and ends with it: a stream card's subscription does
// not outlive its view.
class CardViewModels : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // The ONLINE card: the realtime link's online count, no starting value.
    Q_INVOKABLE StatStreamState* onlineUsersCard(QObject* owner) const;
    // The POINTS card: the link's points, starting from the record's points as
    // they are now.
    Q_INVOKABLE StatStreamState* pointsCard(MyCardScreen* screen, QObject* owner) const;
};
