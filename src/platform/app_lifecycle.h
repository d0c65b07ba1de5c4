#pragma once

#include <QObject>

// Whether the app is "resumed": visible and active in the foreground. The UI engine feeds it
// from the window system; tests set it themselves.
class AppLifecycle : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool resumed READ isResumed NOTIFY resumedChanged)
public:
    static AppLifecycle& instance();

    bool isResumed() const { return m_resumed; }
    void setResumed(bool resumed);

signals:
    void resumedChanged(bool resumed);

private:
    bool m_resumed = true;
};
