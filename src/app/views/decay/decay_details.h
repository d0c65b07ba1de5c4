#pragma once

#include "decay_info.h"

#include <QObject>
#include <QString>

// The lines of the tribe details sheet, computed once when it opens: the sheet does not tick.
struct DecayDetails {
    Q_GADGET
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString tribeName MEMBER tribeName)
    Q_PROPERTY(QString tribeIdLine MEMBER tribeIdLine)
    Q_PROPERTY(QString serverIdLine MEMBER serverIdLine)
    Q_PROPERTY(QString countdownLine MEMBER countdownLine)
    Q_PROPERTY(QString expiryLine MEMBER expiryLine)
    Q_PROPERTY(QString note MEMBER note)
public:
    // `now` is the service's clock as the card sees it, in seconds since the Unix epoch.
    static DecayDetails of(const DecayInfo& info, qint64 now);

    QString title;
    QString tribeName;
    QString tribeIdLine;
    QString serverIdLine;
    QString countdownLine;
    QString expiryLine;
    QString note;
};
