/*
 * Carries a send from the choice of channel through queuing to delivery, either in an OutboxDialog
 * the user watches or by a worker without a window. Queuing and sending are separate steps, so
 * declining to send leaves the messages queued.
 */
#include "views/messages/send_messages.h"

#include "documents/message_attachment.h"
#include "models/message.h"
#include "services/auth_service.h"
#include "services/outbox_worker.h"
#include "views/messages/outbox_dialog.h"
#include "widgets/message_box.h"

using namespace Qt::StringLiterals;

namespace vantora {

void queue_and_offer_sending(
    QWidget *parent, AuthService &auth, const QString &what,
    const std::function<ResultWith<QueueOutcome>(const QString &channel)> &queue)
{
    // The result is the button's position: 0 is e-mail, 1 is text message. Anything else, such as
    // 2 for cancel, ends here before anything is queued.
    const int channel = choose(parent, what, u"%1 qua kênh nào?"_s.arg(what),
                               {u"Email"_s, u"Tin nhắn"_s, u"Hủy"_s});
    if (channel != 0 && channel != 1)
        return;
    offer_sending(parent, auth, what,
                  queue(channel == 0 ? models::CHANNEL_EMAIL : models::CHANNEL_SMS));
}

void offer_sending(QWidget *parent, AuthService &auth, const QString &what,
                   const ResultWith<QueueOutcome> &queued)
{
    if (!queued.ok) {
        show_result(parent, queued);
        return;
    }
    if (queued.value->queued == 0) {
        show_info(parent, what, queued.message);
        return;
    }
    if (!confirm(parent, what, queued.message + u"\nGửi ngay bây giờ?"_s))
        return;
    // Sending starts before exec(), whose event loop then delivers the worker's progress.
    OutboxDialog outbox(auth, parent);
    outbox.send_queued();
    outbox.exec();
}

void alert_absences(QWidget *parent, AuthService &auth, const QString &lesson_id)
{
    const ResultWith<QueueOutcome> queued =
        MessageService().queue_absence_alerts(lesson_id, auth.current_actor());
    if (!queued.ok) {
        show_warning(parent, u"Báo vắng"_s,
                     u"Chưa báo vắng cho phụ huynh: %1"_s.arg(queued.message));
        return;
    }
    // Nothing queued is no error here, so it passes silently.
    if (queued.value->queued > 0)
        send_in_background(parent, auth);
}

void send_in_background(QObject *owner, AuthService &auth)
{
    auto *worker = new OutboxWorker(auth.current_actor(), &documents::message_attachment, owner);
    // The worker frees itself once its thread has finished.
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

} // namespace vantora
