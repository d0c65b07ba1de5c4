#pragma once

#include "card/update_platform.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The words of the update screen and of the recommended-update banner, from the card screen's
// update fields. Empty versions stand for versions not known yet.
class UpdateScreenText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool forced MEMBER m_forced NOTIFY forcedChanged)
    Q_PROPERTY(QString installedVersion MEMBER m_installedVersion NOTIFY installedVersionChanged)
    Q_PROPERTY(QString lastVersion MEMBER m_lastVersion NOTIFY lastVersionChanged)
    Q_PROPERTY(QString minVersion MEMBER m_minVersion NOTIFY minVersionChanged)
    Q_PROPERTY(QString title READ title NOTIFY forcedChanged)
    Q_PROPERTY(QString fromVersion READ fromVersion NOTIFY installedVersionChanged)
    Q_PROPERTY(QString toVersion READ toVersion NOTIFY lastVersionChanged)
    Q_PROPERTY(QString explanation READ explanation NOTIFY explanationChanged)
    Q_PROPERTY(bool skipShown READ isSkipShown NOTIFY forcedChanged)
    Q_PROPERTY(QString bannerTitle READ bannerTitle NOTIFY lastVersionChanged)
    Q_PROPERTY(QString downloadText READ downloadText CONSTANT)
public:
    static inline const QString fallbackVersion = QStringLiteral("3.1.1.0");

    // The platform names the package the download button offers.
    explicit UpdateScreenText(UpdatePlatform platform = builtUpdatePlatform(),
                              QObject* parent = nullptr);

    QString title() const;
    QString fromVersion() const;
    QString toVersion() const;
    QString explanation() const;
    bool isSkipShown() const { return !m_forced; }
    QString bannerTitle() const;
    QString downloadText() const;

signals:
    void forcedChanged();
    void installedVersionChanged();
    void lastVersionChanged();
    void minVersionChanged();
    // The explanation reads the kind of update and both versions it names.
    void explanationChanged();

private:
    static QString orFallback(const QString& version);

    const UpdatePlatform m_platform;
    bool m_forced = false;
    QString m_installedVersion;
    QString m_lastVersion;
    QString m_minVersion;
};
