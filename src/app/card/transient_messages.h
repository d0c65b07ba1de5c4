#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

class Timer;

// One short message bar at the bottom of the screen.
struct TransientMessage {
    QString text;
    QString colour; // "#RRGGBB"
    std::chrono::milliseconds duration{4000};
    bool floating = false;
    bool checkMark = false;
};

// The message bars of the screen, one at a time: a new bar waits until the one shown has gone,
// unless a step removes the shown one first.
class TransientMessages : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool visible READ isVisible NOTIFY currentChanged)
    Q_PROPERTY(QString text READ text NOTIFY currentChanged)
    Q_PROPERTY(QString colour READ colour NOTIFY currentChanged)
    Q_PROPERTY(bool floating READ isFloating NOTIFY currentChanged)
    Q_PROPERTY(bool checkMark READ hasCheckMark NOTIFY currentChanged)
public:
    static inline const QString success = QStringLiteral("#15803D");
    static inline const QString failure = QStringLiteral("#DC2626");
    static inline const QString neutral = QStringLiteral("#334155");

    explicit TransientMessages(QObject* parent = nullptr);
    ~TransientMessages() override;

    void show(TransientMessage message);
    // Takes the shown bar away at once; the next waiting one (if any) follows.
    Q_INVOKABLE void removeCurrent();

    bool isVisible() const { return m_current.has_value(); }
    QString text() const { return m_current ? m_current->text : QString(); }
    QString colour() const { return m_current ? m_current->colour : QString(); }
    bool isFloating() const { return m_current && m_current->floating; }
    bool hasCheckMark() const { return m_current && m_current->checkMark; }
    int waitingCount() const { return int(m_waiting.size()); }

signals:
    void currentChanged();

private:
    void showNext();

    std::optional<TransientMessage> m_current;
    QList<TransientMessage> m_waiting;
    std::unique_ptr<Timer> m_timer;
};
