/*
 * Launches links to a new version through UrlLauncher, as detached coroutines. Both routes refuse
 * links that are not https before the launcher sees them. The download route turns an empty link,
 * a refusal or a failed launch into a transient message, while the banner route leaves at most a
 * debug log line.
 */
#include "update_links.h"

#include "platform/failure.h"
#include "platform/log.h"
#include "platform/url_launcher.h"
#include "transient_messages.h"

#include <QUrl>

using namespace std::chrono_literals;

namespace {

// What the download button says.
const QString noLinkText = QStringLiteral("ไม่พบลิงก์ดาวน์โหลดสำหรับเวอร์ชันนี้");
const QString unsafeLinkText = QStringLiteral("ลิงก์ดาวน์โหลดไม่ปลอดภัย");
const QString notOpenedPrefix = QStringLiteral("ไม่สามารถเปิดลิงก์ดาวน์โหลดได้: ");
constexpr auto noticeDuration = 4s;

bool isHttpsLink(const QString& link) {
    const QUrl url(link, QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("https");
}

} // namespace

UpdateLinks::UpdateLinks(TransientMessages& messages, QObject* parent)
    : QObject(parent)
    , m_messages(messages) {
}

void UpdateLinks::openDownload(const QString& link) {
    startDetached(launchDownload(link), QStringLiteral("Error launching URL"), lcSession());
}

void UpdateLinks::openBannerLink(const QString& link) {
    startDetached(launchBannerLink(link), QStringLiteral("Error opening update url"), lcSession());
}

// The link is taken by value because the coroutine can outlive the reference its caller was given.
ContextTask UpdateLinks::launchDownload(QString link) {
    if (link.isEmpty()) {
        m_messages.show({noLinkText, TransientMessages::neutral, noticeDuration});
        co_return;
    }
    std::exception_ptr failure;
    try {
        // Thrown inside the try, so a refused link reaches the same log line and notice as a
        // failed launch.
        if (!isHttpsLink(link))
            throw StateError(unsafeLinkText);
        co_await UrlLauncher::instance().launch(QUrl(link));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    qCDebug(lcSession).noquote() << QStringLiteral("Error launching URL: ") +
                                        describeFailure(failure);
    m_messages.show(
        {notOpenedPrefix + describeFailure(failure), TransientMessages::failure, noticeDuration});
}

ContextTask UpdateLinks::launchBannerLink(QString link) {
    if (link.isEmpty() || !isHttpsLink(link))
        co_return;
    try {
        co_await UrlLauncher::instance().launch(QUrl(link));
    } catch (const std::exception& failure) {
        qCDebug(lcSession).noquote()
            << QStringLiteral("Error opening update url: ") + describeFailure(failure);
    }
}
