#pragma once

#include "services/outbox_sender.h"

#include <QThread>

#include <atomic>

namespace vantora {

// The outbox sent off the screens' thread: a thread with its own database client that reports
// its progress and can be asked to stop between messages.
class OutboxWorker : public QThread
{
    Q_OBJECT

public:
    OutboxWorker(Actor actor, OutboxSender::AttachmentMaker attachments, QObject *parent = nullptr);
    ~OutboxWorker() override;

    void stop() { stopping_ = true; }

Q_SIGNALS:
    void progressed(int sent, int failed);
    // error: why the sending stopped early (the database out of reach), else empty.
    void done(int sent, int failed, const QString &error);

protected:
    void run() override;

private:
    Actor actor_;
    OutboxSender::AttachmentMaker attachments_;
    std::atomic_bool stopping_ = false;
};

} // namespace vantora
