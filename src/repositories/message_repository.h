#pragma once

#include "repositories/base_repository.h"

#include <QDateTime>

namespace vantora {

// The outbox: messages to families, queued once per dedup key, claimed by one installation at a
// time before they are sent.
class MessageRepository : public BaseRepository
{
public:
    MessageRepository()
        : BaseRepository(QStringLiteral("messages"))
    {}

    // The messages (with their ids) whose dedup key is not queued yet, in one unordered bulk
    // insert after one read of the keys; how many were queued.
    std::int64_t queue(const std::vector<store::Document> &messages) const;
    // A queued message of the center marked "sending" (attempts counted), atomically:
    // of two installations asking at once, each gets another message or none.
    std::optional<store::Document> claim_next(const QString &center_id, const QDateTime &at) const;
    // The claimed message's outcome, written only while it is still "sending".
    bool mark_sent(const QString &message_id, const QDateTime &at) const;
    bool mark_failed(const QString &message_id, const QString &error, const QDateTime &at) const;
    // Back to "queued" from the state the screen showed (failed, or sent when asked again).
    // A "sending" message is taken back only when it was claimed before stale_before, so that
    // one another installation is sending right now is left alone.
    bool requeue(const QString &center_id, const QString &message_id, const QString &from_status,
                 const QDateTime &at, const QDateTime &stale_before = {}) const;

    struct Filter
    {
        QString center_id;
        QString kind;   // empty: every kind
        QString status; // empty: every state
        QDateTime from; // created in [from, to), either open
        QDateTime to;
    };
    // Newest first, a page with the total.
    Page list(const Filter &filter, std::int64_t skip, std::int64_t limit) const;
};

} // namespace vantora
