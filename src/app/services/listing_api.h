#pragma once

#include "platform/http_client.h"
#include "platform/http_response.h"

#include <QCoroTask>
#include <QList>
#include <QString>

// The card's read-only lists. The token is optional and a call never fails on the service's
// account: whatever goes wrong gives an empty list. Only a configuration that cannot be read
// fails the call. A call goes through the caller's HTTP client, so that the caller's end aborts
// it; without one it goes through a client of its own.

// One item per change of points: `points_added`, `total_points`, `reason`, `createdAt`.
QCoro::Task<QList<Json>> fetchPointsHistory(QString eosId);
// One item per kind of box: `boxname`, `boxnumid`, `count`.
QCoro::Task<QList<Json>> fetchUnclaimedBoxes(QPointer<HttpClient> client, QString eosId);
QCoro::Task<QList<Json>> fetchUnclaimedBoxes(QString eosId);
// One item per online member: `PlayerName`, `StartTime`.
QCoro::Task<QList<Json>> fetchActiveSessions(QPointer<HttpClient> client);
QCoro::Task<QList<Json>> fetchActiveSessions();

// How the three calls read a reply: the items of its `data` when the status and the `code` are
// 200, else none. A body that is not JSON, or a `data` that is not a list, throws DecodeError.
QList<Json> listItems(const HttpResponse& response);
