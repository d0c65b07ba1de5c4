#pragma once

#include "my_card_screen.h"
#include "transient_messages.h"

#include <QObject>
#include <QtQml/qqml.h>

// The card screen's controller and its message queue, as every feature's views name them: the
// controller is `CardScreen`, apart from the view that shows it, and reads its View values.
struct CardScreenForeign {
    Q_GADGET
    QML_FOREIGN(MyCardScreen)
    QML_NAMED_ELEMENT(CardScreen)
    QML_UNCREATABLE("The entry makes the card screen")
};

struct TransientMessagesForeign {
    Q_GADGET
    QML_FOREIGN(TransientMessages)
    QML_NAMED_ELEMENT(TransientMessages)
    QML_UNCREATABLE("The card screen owns them")
};
