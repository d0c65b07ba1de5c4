#pragma once

#include "helpers/short_text.h"
#include "models/online_session.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <optional>

// One row of the online-users tab, for the moment `now`. Made once per list; the one-second tick
// moves only its elapsed time (`writeElapsed`).
struct OnlineUserRowDisplay {
    Q_GADGET
    Q_PROPERTY(int number MEMBER number)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString sinceLine MEMBER sinceLine)
    Q_PROPERTY(QString elapsed MEMBER elapsed)
    Q_PROPERTY(QString accentColor MEMBER accentColor)
public:
    // `index` is the session's position in the list, counted from 0.
    static OnlineUserRowDisplay from(const OnlineSession& session, int index, const QDateTime& now);
    // Amber for the first row, slate for the second, blue for every later one.
    static QString accentColorAt(int index);
    // The time online at `now` (milliseconds since the epoch); nothing without a start.
    void writeElapsed(ShortText& text, qint64 now) const;

    // The badge: the position counted from 1.
    int number = 0;
    QString name;
    QString sinceLine;
    QString elapsed;
    QString accentColor;
    // When the session started, in milliseconds since the epoch; none when the service gave no
    // start that reads.
    std::optional<qint64> startedAt;
};
