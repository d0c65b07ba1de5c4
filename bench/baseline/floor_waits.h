#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QWebSocket>

// The waits the app cannot avoid before its signed-in card can show, one after the other, as
// the app needs each answer for the next: the session token from the keychain (QtKeychain over
// D-Bus), the realtime link (the Engine.IO open and the Socket.IO connect with the token) and
// the card session's start request to the service.
class FloorWaits : public QObject {
    Q_OBJECT
public:
    struct Member {
        QString apiBaseUrl;
        QString socketServerUrl;
        QString eosId;
        QString name;
    };

    explicit FloorWaits(Member member, QObject* parent = nullptr);

    void start();

signals:
    void finished();
    void failed(const QString& reason);

private:
    void readToken();
    void connectLink(const QString& token);
    void onFrame(const QString& frame);
    void startCardSession();

    Member m_member;
    QString m_token;
    QWebSocket m_link;
    QNetworkAccessManager m_network;
};
