#pragma once

#include "my_app.h"

#include <QObject>
#include <QtQml/qqml.h>

// The root's controller, as the root view and the card screen's view name it.
struct MyAppForeign {
    Q_GADGET
    QML_FOREIGN(MyApp)
    QML_NAMED_ELEMENT(MyApp)
    QML_UNCREATABLE("The entry makes the root's controller")
};
