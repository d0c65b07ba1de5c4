#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The tabs' labels and empty texts, for the views.
class CardTabTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE QString label(int tab) const;
    Q_INVOKABLE QString emptyText(int tab) const;
};
