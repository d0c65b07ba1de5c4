#pragma once

#include "platform/http_response.h"

#include <QString>
#include <optional>

// Tells a presence event from its twin: a service may announce one login or logout under both
// the general event name and the device's own, and the second of such a pair is the same event.
// The same name twice is two events, and so are two that differ in what they carry.
class PresenceTwins {
public:
    enum class Name { General, Device };

    // Whether `event` with `data`, heard under the `name` kind of name, is news: false only for
    // the twin of the event heard just before.
    bool isNew(const QString& event, Name name, const Json& data);

private:
    struct Heard {
        QString event;
        Name name;
        Json data;
    };
    // The last event taken, until its twin arrives.
    std::optional<Heard> m_unpaired;
};
