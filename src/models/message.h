#pragma once

#include "store/document.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <utility>

namespace vantora::models {

inline const QString MESSAGE_TUITION_NOTICE = QStringLiteral("tuition_notice");
inline const QString MESSAGE_DEBT_REMINDER = QStringLiteral("debt_reminder");
inline const QString MESSAGE_ABSENCE = QStringLiteral("absence");
inline const QString MESSAGE_REPORT_CARD = QStringLiteral("report_card");
inline const QString MESSAGE_CUSTOM = QStringLiteral("custom");
const QStringList &message_kinds();
// "Thông báo học phí", "Nhắc nợ", …: the kind as the screens and the audit name it.
QString message_kind_title(const QString &kind);

inline const QString CHANNEL_EMAIL = QStringLiteral("email");
inline const QString CHANNEL_SMS = QStringLiteral("sms");

inline const QString MESSAGE_QUEUED = QStringLiteral("queued");
inline const QString MESSAGE_SENDING = QStringLiteral("sending");
inline const QString MESSAGE_SENT = QStringLiteral("sent");
inline const QString MESSAGE_FAILED = QStringLiteral("failed");

// One message to a student's family waiting in the outbox.
struct MessageData
{
    QString kind;
    QString channel;
    QString student_id;
    QString to;
    QString subject;
    QString text;
    // What the message is about (a month "2027-01", a day "2027-01-05", a report's month): with
    // the kind and the student it makes the dedup key, so that the same notice is queued once.
    QString period;
    // What an attachment is made from when it is sent (a tuition notice: the month).
    QString attachment_of;
};

// A report card's attachment is made from its class and month: "class_id/YYYY-MM".
QString report_card_attachment_of(const QString &class_id, const QString &month);
std::pair<QString, QString> report_card_class_and_month(const QString &attachment_of);

// kind|student|period|channel: one message of a kind, student and period per channel.
QString message_dedup_key(const MessageData &data);

// A queued message: base fields at the server's time, the values, status "queued".
store::Document build_message_doc(const QString &center_id, const MessageData &data,
                                  const QString &created_by, const QDateTime &at);

} // namespace vantora::models
