#pragma once

#include "scripted_http_server.h"

#include <QList>
#include <QString>

// Where a redirect that leaves the origin points: a scripted server on another loopback address
// (127.0.0.2, so of another origin than the servers on 127.0.0.1) that records every request
// reaching it. A request there is one that a redirect carried off.
class RedirectCatcher {
public:
    // One row of the table every redirect test goes through.
    struct Case {
        QByteArray name; // "302 to another origin"
        int status;
        bool sameOrigin;
    };
    // 301, 302, 303, 307 and 308, each to the same origin and to another one.
    static QList<Case> cases();

    RedirectCatcher();

    // `origin` answers `path` with a redirect of `status`, keeping the query: to the catcher, or,
    // on the same origin, to movedPath(path), which answers `moved`.
    void redirect(ScriptedHttpServer& origin, const QString& path, int status, bool sameOrigin,
                  const ScriptedHttpServer::Reply& moved);
    static QString movedPath(const QString& path) { return QStringLiteral("/moved") + path; }

    bool isListening() const { return server.url().port() > 0; }
    const QList<ScriptedHttpServer::Request>& requests() const { return server.requests(); }
    // What reached it, for a failing test to say: each request with its Authorization header.
    QString reached() const;

    ScriptedHttpServer server;
};
