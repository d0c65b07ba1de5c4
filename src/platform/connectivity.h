#pragma once

#include <QList>
#include <QObject>

// The machine's network connections, as a list of kinds; "none" stands alone when there is no
// connection at all. One process-wide instance, which tests may replace with a fake.
class Connectivity : public QObject {
    Q_OBJECT
public:
    enum class Kind { None, Wifi, Ethernet, Mobile, Bluetooth, Other };
    Q_ENUM(Kind)
    using Kinds = QList<Kind>;

    using QObject::QObject;

    virtual Kinds currentKinds() const = 0;

    // The platform's connectivity unless a test put another in place.
    static Connectivity& instance();
    // Replaces the process-wide instance; nullptr puts the platform's back.
    static void setInstance(Connectivity* connectivity);

signals:
    void changed(const Connectivity::Kinds& kinds);
};
