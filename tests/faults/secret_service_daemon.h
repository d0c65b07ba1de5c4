#pragma once

#include <QByteArray>

// The Secret Service of this process's session bus: gnome-keyring-daemon with a login keyring
// that a password unlocks. Meant for a bus of the test's own (run-on-private-bus): it ends
// whichever daemon serves the bus.
class SecretServiceDaemon {
public:
    static inline const QByteArray password = QByteArrayLiteral("velmora-fault-suite");

    // Unlocks the login keyring of the daemon that serves the bus, as its password prompt would;
    // with none serving, starts one with the keyring unlocked (creating the keyring at the first
    // start). False when the keyring is not unlocked afterwards.
    static bool unlock();
    // Ends the daemon that serves the bus now, as a crash would, and waits until it is gone;
    // false when none served or it did not go.
    static bool kill();
    // The process that owns the Secret Service's name on the bus, 0 when none does.
    static qint64 servingPid();
    // Whether the login keyring is locked (or cannot be asked).
    static bool isLocked();

private:
    static bool startUnlocked();
};
