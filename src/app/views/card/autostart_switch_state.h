#pragma once

#include "card/my_card_screen.h"
#include "platform/autostart.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The card's "start with the computer" switch: whether the member's session starts the app,
// hidden with the card online, read when the switch is made, and turning it on and off. A change
// that fails leaves the switch as it was and says so in the card's message bar.
class AutostartSwitchState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MyCardScreen* screen READ screen WRITE setScreen NOTIFY screenChanged)
    Q_PROPERTY(bool on READ isOn NOTIFY onChanged)
public:
    static inline const QString turnOnFailedText =
        QStringLiteral("เปิด Velmora พร้อมคอมพิวเตอร์ไม่ได้ กรุณาลองใหม่อีกครั้ง");
    static inline const QString turnOffFailedText =
        QStringLiteral("ยกเลิกการเปิด Velmora พร้อมคอมพิวเตอร์ไม่ได้ กรุณาลองใหม่อีกครั้ง");

    // The start of the running program: its path, with the hidden start's argument.
    static AutostartEntry thisProgram();

    explicit AutostartSwitchState(QObject* parent = nullptr);

    MyCardScreen* screen() const { return m_screen; }
    void setScreen(MyCardScreen* screen);
    bool isOn() const { return m_on; }

    Q_INVOKABLE void turn(bool on);

signals:
    void screenChanged();
    void onChanged();

private:
    Autostart m_autostart;
    QPointer<MyCardScreen> m_screen;
    bool m_on = false;
};
