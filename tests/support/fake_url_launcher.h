#pragma once

#include "platform/failure.h"
#include "platform/url_launcher.h"

#include <QList>

// Registered as the process-wide launcher while it lives; records what it was asked to open.
class FakeUrlLauncher : public UrlLauncher {
public:
    FakeUrlLauncher() { UrlLauncher::setInstance(this); }
    ~FakeUrlLauncher() override { UrlLauncher::setInstance(nullptr); }

    QCoro::Task<bool> launch(const QUrl& url) override {
        opened.append(url);
        if (fails)
            throw GeneralError(QStringLiteral("no desktop"));
        co_return answer;
    }

    QList<QUrl> opened;
    bool answer = true;
    bool fails = false;
};
