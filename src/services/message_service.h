#pragma once

#include "models/message.h"
#include "repositories/center_repository.h"
#include "repositories/message_repository.h"
#include "repositories/student_repository.h"
#include "services/actor.h"
#include "services/audit_service.h"
#include "services/message_settings_service.h"
#include "utils/result.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace vantora {

// What a queuing did: new messages, ones queued before (same kind, student, period and
// channel), and the students left out for want of the channel's contact.
struct QueueOutcome
{
    std::int64_t queued = 0;
    std::int64_t already = 0;
    QStringList skipped; // names, in the order met

    // "Đã xếp 12 tin vào hàng gửi; 3 tin đã có trước; 2 học sinh chưa có email phụ huynh: …"
    QString summary(const QString &channel) const;
};

// Messages to families put in the outbox. Each sending point checks the key of what it sends
// (tuition notices and reminders "tuition", absence alerts "attendance", report cards
// "learning"; custom messages the center's administrator) and queues one message per student in
// one bulk write, so that queuing the same again queues nothing new.
class MessageService
{
public:
    // One family's message before its words are filled in.
    struct Recipient
    {
        store::Document student;
        QString period;
        QHash<QString, QString> values; // the template's places other than the center's name
        QString attachment_of;          // what its PDF is made from at send time, if any
    };

    // The month's notices ("YYYY-MM") of the students of a class (empty: the center) who still
    // owe on them.
    ResultWith<QueueOutcome> queue_tuition_notices(const QString &month, const QString &class_id,
                                                   const QString &channel, const Actor &actor);
    // The month's report cards ("YYYY-MM") of a class's students, each family its child's PDF.
    ResultWith<QueueOutcome> queue_report_cards(const QString &class_id, const QString &month,
                                                const QString &channel, const Actor &actor);
    // A reminder to every family of the class (empty: the center) with a debt, once a day.
    ResultWith<QueueOutcome> queue_debt_reminders(const QString &class_id, const QString &channel,
                                                  const Actor &actor);
    // When the center has absence alerts on: one to the family of each student marked absent in
    // the saved lesson (once per lesson), through the channel the center chose.
    ResultWith<QueueOutcome> queue_absence_alerts(const QString &lesson_id, const Actor &actor);
    // The center's own words to the families of a class. `send_id` is chosen by the dialog once,
    // so that sending again after a lost answer queues nothing twice.
    ResultWith<QueueOutcome> queue_custom(const QString &class_id, const QString &channel,
                                          const QString &subject, const QString &text,
                                          const QString &send_id, const Actor &actor);
    // The messages of one kind for the given families, words from the center's templates.
    ResultWith<QueueOutcome> queue(const QString &kind, const QString &channel,
                                   const std::vector<Recipient> &recipients, const Actor &actor,
                                   const models::MessageTemplate &words = {});

    // Newest first, 100 a page; the actor's center only.
    ResultWith<BaseRepository::Page> outbox(const MessageRepository::Filter &filter, int page,
                                            const Actor &actor) const;
    // "Gửi lại": back to the queue from the state the page showed (failed, or sent when the user
    // confirmed sending it again, or "sending" left by an installation that stopped: claimed
    // longer ago than this by the server's clock).
    static constexpr qint64 STALE_SENDING_SECONDS = 10 * 60;
    Result resend(const QString &message_id, const QString &shown_status, const Actor &actor);

    // The key a kind is sent under; empty for custom messages (the administrator's alone).
    static QString key_of(const QString &kind);
    static bool may_send(const QString &kind, const Actor &actor);
    // The family's address for the channel: the parent's e-mail or phone ("" when none).
    static QString contact(const store::Document &student, const QString &channel);

private:
    MessageRepository messages_;
    StudentRepository students_;
    CenterRepository centers_;
    MessageSettingsService settings_;
    AuditService audit_;
};

} // namespace vantora
