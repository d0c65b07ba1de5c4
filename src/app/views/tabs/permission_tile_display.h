#pragma once

#include "helpers/short_text.h"
#include "models/timed_permission.h"

#include <QString>

// How a rank tile shows one rank at a given moment, measured against the local clock.
struct PermissionTileDisplay {
    static inline const QString amber = QStringLiteral("#B45309");
    static inline const QString blue = QStringLiteral("#0369A1");
    static inline const QString red = QStringLiteral("#DC2626");

    static PermissionTileDisplay of(const TimedPermission& permission, qint64 nowMicroseconds);
    // Whether the rank is counting down at `nowMicroseconds`: not permanent and not expired. Only
    // then does its tile change with the clock, and only in its status line.
    static bool isCounting(const TimedPermission& permission, qint64 nowMicroseconds);
    // The status line of a rank that is counting down.
    static void writeCountdown(ShortText& text, const TimedPermission& permission,
                               qint64 nowMicroseconds);
    // How long from `nowMicroseconds` the status line of a counting rank stays as it is: to the
    // next hour while it counts days, to the next second after that, to the end at the last.
    static qint64 microsecondsUnchanged(const TimedPermission& permission, qint64 nowMicroseconds);

    QString statusLine;
    // Empty when the tile shows no note.
    QString noteLine;
    // The Material icon's name: "star", "verified_user", "cancel" or "timer".
    QString icon;
    QString color;

    bool operator==(const PermissionTileDisplay&) const = default;
};
