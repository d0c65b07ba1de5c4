#pragma once

#include <QObject>
#include <QString>

// The tabs' labels and empty texts, for the views.
class CardTabTexts : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    Q_INVOKABLE QString label(int tab) const;
    Q_INVOKABLE QString emptyText(int tab) const;
};
