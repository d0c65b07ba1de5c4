#pragma once

#include "platform/broadcast.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

// A stat card fed by a stream: it shows the latest integer the stream delivered since the card
// appeared, or its starting value until then, and keeps both across the screen's redraws.
class StatStreamState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("CardViewModels makes them")
    // No value yet: the view shows a progress ring.
    Q_PROPERTY(bool hasValue READ hasValue NOTIFY valueChanged)
    Q_PROPERTY(QString valueText READ valueText NOTIFY valueChanged)
public:
    enum class Digits { Plain, GroupedThousands };

    StatStreamState(Broadcast<int>& stream, std::optional<qint64> startingValue, Digits digits,
                    QObject* parent = nullptr);

    bool hasValue() const { return m_value.has_value(); }
    QString valueText() const;

signals:
    void valueChanged();

private:
    std::optional<qint64> m_value;
    Digits m_digits;
};
