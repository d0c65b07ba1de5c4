#pragma once

#include "platform/http_response.h"
#include "shared_task.h"
#include "task_runner.h"

#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class AndroidOnlineTransport;
class Completion;
class OnlineCardWorker;

// The background task: reads the session configuration the screen side stored, runs the
// worker on the runner's repeat events, answers the screen side's commands, forwards every
// event of the worker and keeps the notification text in step with the session. When the
// service no longer accepts the sign-in, the stored session goes as the window app drops it.
// Commands: a status check (`eosId`, optional `heartbeat`), "stop" (the session ends and is
// released at the service) and "handOver" with the `eosId` of the window app's member (the
// session of that member ends here but stays held at the service; another member's is
// released), after whose answer the service stops. Made with std::make_shared.
class AndroidOnlineTaskHandler : public TaskHandler,
                                 public std::enable_shared_from_this<AndroidOnlineTaskHandler> {
public:
    // Replies remembered for repeated request ids.
    static constexpr int maxRequests = 64;
    static inline const std::string handOverCommand = "handOver";

    static inline const QString disconnectedText = QStringLiteral("ขาดการเชื่อมต่อ กำลังเชื่อมต่อใหม่");
    static inline const QString inGameText =
        QStringLiteral("อยู่ในเกม • เวลา 00:00 • รอออกจากเกมเพื่อเริ่มใหม่อัตโนมัติ");
    static inline const QString checkingText = QStringLiteral("กำลังตรวจสอบสิทธิ์และสถานะออนไลน์");
    static inline const QString onlineText = QStringLiteral("กำลังออนไลน์และสะสมแต้มเบื้องหลัง");
    // What a claim credited, as the window app tells it too: "+6 พ้อย (รวม 12,524 พ้อย)".
    static QString creditedText(qint64 gained, qint64 total);

    explicit AndroidOnlineTaskHandler(TaskRunner& runner);
    ~AndroidOnlineTaskHandler() override;

    QCoro::Task<void> onStart() override;
    void onRepeatEvent() override;
    QCoro::Task<void> onDestroy() override;
    void onReceiveData(const Json& data) override;

    bool isStopped() const { return m_stopped; }
    bool hasWorker() const { return bool(m_worker); }

private:
    QCoro::Task<void> initialize();
    void createWorker();
    QCoro::Task<Json> execute(Json request);
    QCoro::Task<void> reply(QString id, SharedTask<Json> result, bool endsService);
    void publish(const Json& event);
    QCoro::Task<void> endRefusedSession();
    void startTick();
    QString notificationText();
    void noteCredit(const Json& claimed);

    TaskRunner& m_runner;
    std::shared_ptr<AndroidOnlineTransport> m_transport;
    std::shared_ptr<OnlineCardWorker> m_worker;
    std::shared_ptr<Json> m_config;
    bool m_stopped = false;
    // What the last claim credited, told beside the online state until that state changes.
    std::optional<QString> m_credit;
    std::vector<std::pair<QString, SharedTask<Json>>> m_requests;
    std::shared_ptr<Completion> m_ready;
};
