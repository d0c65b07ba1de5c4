#pragma once

#include "my_card_screen.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The running times of the full card (the session timer and the play time
// chips), refreshed on the screen's changes and its one-second tick. Each text
// reports a change only when it changed, so a tick re-evaluates only the
// bindings whose text moved.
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
public:
    explicit SessionClock(QObject* parent = nullptr);

    MyCardScreen* screen() const { return _screen; }
    void setScreen(MyCardScreen* screen);

    bool isRunning() const { return _running; }
    QString color() const;
    const QString& sessionText() const { return _sessionText; }
    const QString& gameText() const { return _gameText; }
    const QString& cardText() const { return _cardText; }
    const QString& totalText() const { return _totalText; }

signals:
    void screenChanged();
    void runningChanged();
    void sessionTextChanged();
    void gameTextChanged();
    void cardTextChanged();
    void totalTextChanged();

private:
    void refresh();
    void update(QString& field, const QString& value, void (SessionClock::*changedSignal)());

    QPointer<MyCardScreen> _screen;
    bool _running = false;
    QString _sessionText;
    QString _gameText;
    QString _cardText;
    QString _totalText;
};
