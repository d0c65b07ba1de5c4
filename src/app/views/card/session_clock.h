#pragma once

#include "card/my_card_screen.h"
#include "helpers/short_text.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The running times of the full card (the session timer, the play time
// chips and the time left until the next points claim), refreshed on the
// screen's changes and its one-second tick, and measured on the service's
// clock as the screen keeps it. Each text reports a change only when it
// changed, so a tick re-evaluates only the bindings whose text moved.
class SessionClock : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MyCardScreen* screen READ screen WRITE setScreen NOTIFY screenChanged)
    Q_PROPERTY(bool running READ isRunning NOTIFY runningChanged)
    Q_PROPERTY(QString color READ color NOTIFY runningChanged)
    Q_PROPERTY(QString sessionText READ sessionText NOTIFY sessionTextChanged)
    Q_PROPERTY(QString gameText READ gameText NOTIFY gameTextChanged)
    Q_PROPERTY(QString cardText READ cardText NOTIFY cardTextChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY totalTextChanged)
    Q_PROPERTY(QString nextClaimText READ nextClaimText NOTIFY nextClaimTextChanged)
    // When the service last credited a claim, as the record says; empty without one.
    Q_PROPERTY(QString lastClaimText READ lastClaimText NOTIFY lastClaimTextChanged)
public:
    explicit SessionClock(QObject* parent = nullptr);

    MyCardScreen* screen() const { return m_screen; }
    void setScreen(MyCardScreen* screen);

    bool isRunning() const { return m_running; }
    QString color() const;
    const QString& sessionText() const { return m_sessionText; }
    const QString& gameText() const { return m_gameText; }
    const QString& cardText() const { return m_cardText; }
    const QString& totalText() const { return m_totalText; }
    const QString& nextClaimText() const { return m_nextClaimText; }
    const QString& lastClaimText() const { return m_lastClaimText; }

signals:
    void screenChanged();
    void runningChanged();
    void sessionTextChanged();
    void gameTextChanged();
    void cardTextChanged();
    void totalTextChanged();
    void nextClaimTextChanged();
    void lastClaimTextChanged();

private:
    void onTick();
    void refresh();
    void update(QString& field, const ShortText& value, void (SessionClock::*changedSignal)());
    void updatePlayTime(QString& field, qint64 seconds, void (SessionClock::*changedSignal)());

    QPointer<MyCardScreen> m_screen;
    bool m_running = false;
    QString m_sessionText;
    QString m_gameText;
    QString m_cardText;
    QString m_totalText;
    QString m_nextClaimText;
    // The record's text it was made from: a tick that finds it unchanged formats nothing.
    std::optional<QString> m_lastClaimTime;
    QString m_lastClaimText;
    // The last tick's moment: the next claim's countdown moves with the ticks the claim goes
    // out on, not in between.
    qint64 m_tickAt = 0;
};
