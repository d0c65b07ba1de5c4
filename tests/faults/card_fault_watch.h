#pragma once

#include "stored_session.h"

#include <QSignalSpy>
#include <chrono>
#include <functional>
#include <optional>

class FaultTable;
class MyCardScreen;
class ReferenceService;
class VirtualClock;
struct FaultRow;

// Watches the card screen's controller through one fault: whether it kept running, whether
// what was stored before is still stored, and whether the card session is up again.
class CardFaultWatch {
public:
    using Reader = std::function<std::optional<StoredSession>()>;

    // Notes the stored session as this process reads it now and starts counting the
    // controller's ticks.
    CardFaultWatch(VirtualClock& clock, const MyCardScreen& screen);
    // With the stored session as noted earlier, read again later with `reader`.
    CardFaultWatch(VirtualClock& clock, const MyCardScreen& screen, StoredSession before,
                   Reader reader);

    // The controller ticked every second of virtual time since the watch began (one tick may
    // fall on either side of the ends): no crash, no stalled event loop, no stuck busy state.
    bool keptTicking() const;
    // The card shows, the realtime link is up and no start or heartbeat is in flight.
    bool cardIsUp() const;
    // The reference service has a live realtime link of this device.
    bool serviceSeesTheLink(ReferenceService& service) const;
    // ... and, where it answers the card API too, a card session of this device for the EOS ID.
    bool serviceHasTheSession(ReferenceService& service, const QString& eosId) const;

    // Once the fault is over: runs virtual time until `resumed` holds, for at most two minutes,
    // writes the row (alive, stored data kept, resumed and how long that took) and fails the test
    // where the app did not keep running, lost what was stored (a store that cannot be read
    // counts as lost) or did not resume, which `notResumed` then says.
    void recordResume(FaultTable& table, FaultRow& row, const std::function<bool()>& resumed,
                      const char* notResumed) const;

private:
    VirtualClock& _clock;
    const MyCardScreen& _screen;
    StoredSession _before;
    Reader _reader;
    qint64 _startedAt;
    QSignalSpy _ticks;
};
