#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The words of the update screen and of the recommended-update banner, from the card screen's
// update fields. Empty versions stand for versions not known yet.
class UpdateScreenText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool forced MEMBER _forced NOTIFY changed)
    Q_PROPERTY(QString installedVersion MEMBER _installedVersion NOTIFY changed)
    Q_PROPERTY(QString lastVersion MEMBER _lastVersion NOTIFY changed)
    Q_PROPERTY(QString minVersion MEMBER _minVersion NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString fromVersion READ fromVersion NOTIFY changed)
    Q_PROPERTY(QString toVersion READ toVersion NOTIFY changed)
    Q_PROPERTY(QString explanation READ explanation NOTIFY changed)
    Q_PROPERTY(bool skipShown READ isSkipShown NOTIFY changed)
    Q_PROPERTY(QString bannerTitle READ bannerTitle NOTIFY changed)
public:
    static inline const QString fallbackVersion = QStringLiteral("3.1.1.0");

    using QObject::QObject;

    QString title() const;
    QString fromVersion() const;
    QString toVersion() const;
    QString explanation() const;
    bool isSkipShown() const { return !_forced; }
    QString bannerTitle() const;

signals:
    void changed();

private:
    static QString orFallback(const QString& version);

    bool _forced = false;
    QString _installedVersion;
    QString _lastVersion;
    QString _minVersion;
};
