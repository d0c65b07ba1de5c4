/*
 * Scripts a redirect on the origin server and picks its target: a moved path on that server, or
 * the same path on the catcher's own. What then arrives at the catcher can be listed as text for a
 * failure message.
 */
#include "redirect_catcher.h"

QList<RedirectCatcher::Case> RedirectCatcher::cases() {
    QList<Case> all;
    for (const int status : {301, 302, 303, 307, 308}) {
        all.append({QByteArray::number(status) + " on the same origin", status, true});
        all.append({QByteArray::number(status) + " to another origin", status, false});
    }
    return all;
}

RedirectCatcher::RedirectCatcher()
    : server(QHostAddress(QStringLiteral("127.0.0.2"))) {
}

void RedirectCatcher::redirect(ScriptedHttpServer& origin, const QString& path, int status,
                               bool sameOrigin, const ScriptedHttpServer::Reply& moved) {
    // On the same origin "/me" leads to "/moved/me"; to the catcher it stays "/me", and what
    // answers there is for the test to script.
    const QString target = sameOrigin ? movedPath(path) : path;
    ScriptedHttpServer& to = sameOrigin ? origin : server;
    if (sameOrigin)
        to.reply(target, moved);
    // The handler holds a reference to the target server itself, which must therefore live as long
    // as the origin can be asked for this path.
    origin.on(path, [&to, target, status](const ScriptedHttpServer::Request& request) {
        // The query is kept with its question mark: "/me?x=1" gives "?x=1", and a target without
        // one adds nothing.
        const qsizetype query = request.target.indexOf('?');
        const QString kept = query < 0 ? QString() : QString::fromLatin1(request.target.mid(query));
        return ScriptedHttpServer::redirect(status, to.url(target + kept));
    });
}

QString RedirectCatcher::reached() const {
    QStringList lines;
    for (const ScriptedHttpServer::Request& request : server.requests())
        lines.append(QString::fromLatin1(
            request.method + ' ' + request.target +
            " Authorization: " + request.headers.value("authorization", "(none)")));
    return lines.join(QStringLiteral("; "));
}
