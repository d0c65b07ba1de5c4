#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

class Timer;

// The version badge's state: the version text, read once, and the opacity it fades in to.
class AppVersionBadgeState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString version READ version NOTIFY versionChanged)
    Q_PROPERTY(QString label READ label NOTIFY versionChanged)
    Q_PROPERTY(bool shown READ isShown NOTIFY versionChanged)
    Q_PROPERTY(qreal opacity READ opacity NOTIFY opacityChanged)
public:
    using VersionSource = std::function<QCoro::Task<QString>()>;

    // Starts reading at once; the source is the device identity unless a test gives another.
    explicit AppVersionBadgeState(QObject* parent = nullptr);
    AppVersionBadgeState(VersionSource source, QObject* parent = nullptr);
    ~AppVersionBadgeState() override;

    const QString& version() const { return m_version; }
    QString label() const { return QStringLiteral("v") + m_version; }
    bool isShown() const { return !m_version.isEmpty(); }
    qreal opacity() const { return m_opacity; }

signals:
    void versionChanged();
    void opacityChanged();

private:
    QCoro::Task<void> readVersion(VersionSource source);

    QString m_version;
    qreal m_opacity = 0;
    std::unique_ptr<Timer> m_fadeInDelay;
};
