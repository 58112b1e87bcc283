/*
 * Runs one OutboxSender on its own thread and turns its counts into signals, ending with done.
 */
#include "services/outbox_worker.h"

#include "config/database.h"
#include "store/database_error.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcOutboxWorker, "services.outbox_worker")

using namespace Qt::StringLiterals;

namespace vantora {

OutboxWorker::OutboxWorker(Actor actor, OutboxSender::AttachmentMaker attachments, QObject *parent)
    : QThread(parent)
    , actor_(std::move(actor))
    , attachments_(std::move(attachments))
{}

OutboxWorker::~OutboxWorker()
{
    // A QThread must not be destroyed while it runs, so this blocks until the message in hand is
    // finished.
    stop();
    wait();
}

void OutboxWorker::run()
{
    OutboxSender::Outcome outcome;
    QString error;
    try {
        OutboxSender sender(actor_, attachments_);
        outcome = sender.send_all([this](const OutboxSender::Outcome &so_far) {
            // Emitted whenever the sender asks, also during its paced waits, so the same counts
            // can arrive many times.
            Q_EMIT progressed(so_far.sent, so_far.failed);
            return !stopping_.load();
        });
    } catch (const store::DatabaseError &failure) {
        qCWarning(lcOutboxWorker).noquote() << "sending stopped:" << failure.message();
        error = u"Mất kết nối cơ sở dữ liệu; việc gửi tạm dừng. Các tin chưa gửi vẫn nằm trong "
                "hàng gửi."_s;
    }
    // Reached after a normal end and after a database error alike; the sender is already destroyed
    // here.
    close_connection();
    Q_EMIT done(outcome.sent, outcome.failed, error);
}

} // namespace vantora
