#pragma once

#include "platform/context_task.h"

#include <QObject>
#include <QString>

class TransientMessages;

// Opens the links to a new version: the update screen's download button says why when it cannot,
// the banner's button quietly does nothing. Only https links open.
class UpdateLinks : public QObject {
    Q_OBJECT
public:
    explicit UpdateLinks(TransientMessages& messages, QObject* parent = nullptr);

    void openDownload(const QString& link);
    void openBannerLink(const QString& link);

private:
    ContextTask launchDownload(QString link);
    ContextTask launchBannerLink(QString link);

    TransientMessages& m_messages;
};
