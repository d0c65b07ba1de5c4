#pragma once

#include "card/my_card_screen.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The profile header's texts for the card screen's current state, and its copy
// button.
class ProfileHeaderState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MyCardScreen* screen READ screen WRITE setScreen NOTIFY screenChanged)
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)
    Q_PROPERTY(QString statusColor READ statusColor NOTIFY statusColorChanged)
    Q_PROPERTY(QString eosIdLine READ eosIdLine NOTIFY eosIdChanged)
    // The points card opens the history only for a loaded EOS ID.
    Q_PROPERTY(bool hasEosId READ hasEosId NOTIFY eosIdChanged)
public:
    static inline const QString copiedColor = QStringLiteral("#2E7D32");

    explicit ProfileHeaderState(QObject* parent = nullptr);

    MyCardScreen* screen() const { return m_screen; }
    void setScreen(MyCardScreen* screen);

    const QString& name() const { return m_name; }
    const QString& statusText() const { return m_statusText; }
    const QString& statusColor() const { return m_statusColor; }
    const QString& eosIdLine() const { return m_eosIdLine; }
    bool hasEosId() const { return m_hasEosId; }

    // Puts the EOS ID (or an empty text) on the clipboard and says so for one
    // second.
    Q_INVOKABLE void copyEosId();

signals:
    void screenChanged();
    void nameChanged();
    void statusTextChanged();
    void statusColorChanged();
    void eosIdChanged();

private:
    void refresh();

    QPointer<MyCardScreen> m_screen;
    QString m_name;
    QString m_statusText;
    QString m_statusColor;
    QString m_eosIdLine;
    bool m_hasEosId = false;
};
