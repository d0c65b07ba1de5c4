#pragma once

#include "discord_login_card_controller.h"
#include "my_card_screen.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Where the card screen's view puts the sign-in card: each slot makes its own
// fresh DiscordLoginCardController for the card screen once its configuration is
// complete, and passes later messages on to it. The card goes with the slot.
class DiscordLoginCardSlot : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(MyCardScreen* screen READ screen WRITE setScreen NOTIFY screenChanged)
    Q_PROPERTY(QString initialMessage READ initialMessage WRITE setInitialMessage NOTIFY
                   initialMessageChanged)
    Q_PROPERTY(DiscordLoginCardController* card READ card NOTIFY cardChanged)

public:
    explicit DiscordLoginCardSlot(QObject* parent = nullptr);
    ~DiscordLoginCardSlot() override;

    MyCardScreen* screen() const { return _screen; }
    void setScreen(MyCardScreen* screen);
    const QString& initialMessage() const { return _initialMessage; }
    void setInitialMessage(const QString& initialMessage);
    DiscordLoginCardController* card() const { return _card; }

    void classBegin() override {}
    void componentComplete() override;

signals:
    void screenChanged();
    void initialMessageChanged();
    void cardChanged();

private:
    void createCard();

    QPointer<MyCardScreen> _screen;
    QString _initialMessage;
    bool _complete = false;
    QPointer<DiscordLoginCardController> _card;
};
