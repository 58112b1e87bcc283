/*
 * Moves messages through their stored status: queued messages are claimed as sending, then marked
 * sent or failed, and can be put back in the queue. Each of these changes is one conditional
 * update whose filter names the status it starts from, so the database settles races between
 * installations and the loser gets false or another message. Queueing instead depends on the
 * unique dedup key and on the ids the messages already carry.
 */
#include "repositories/message_repository.h"

#include "models/base.h"
#include "models/message.h"
#include "store/database_error.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

store::Value at_value(const QDateTime &at)
{
    return store::DateTime::from_qdatetime(at);
}

} // namespace

std::int64_t MessageRepository::queue(const std::vector<store::Document> &messages) const
{
    // The messages must have their ids before this call, since comparing ids is how our own writes
    // are recognised below. The copy shrinks with each attempt to what is still to be inserted.
    std::int64_t queued = 0;
    std::vector<store::Document> left = messages;
    // The keys queued already are read first; a message another installation queues meanwhile is
    // passed over by the unique index, which some servers report as the whole command's failure:
    // then the keys are read again, and a stored message with our own id is one we wrote.
    for (int attempt = 0;; ++attempt) {
        QStringList keys;
        for (const store::Document &message : left)
            keys << message.text(u"dedup_key"_s);
        QHash<QString, store::Value> stored_ids;
        for (const store::Document &stored : collection().find(
                 {{u"dedup_key"_s, store::Document{{u"$in"_s, store::Array::from_strings(keys)}}}},
                 {.projection = store::Document{{u"dedup_key"_s, 1}}}))
            stored_ids.insert(stored.text(u"dedup_key"_s), stored.get(u"_id"_s));
        // Drops what is stored already and counts it only when the stored id is the message's own.
        // Say five messages are queued, three get stored and the command then fails because
        // another installation holds the fourth key: the next pass counts 3, drops the fourth
        // uncounted, inserts the fifth and returns 4.
        std::erase_if(left, [&](const store::Document &message) {
            const auto stored = stored_ids.constFind(message.text(u"dedup_key"_s));
            if (stored == stored_ids.constEnd())
                return false;
            queued += *stored == message.get(u"_id"_s) ? 1 : 0;
            return true;
        });
        try {
            return queued + collection().insert_many_skipping_duplicates(left);
        } catch (const store::DatabaseError &error) {
            // Only duplicate keys are worth another read, and only twice: a third such failure
            // (attempt 2) is passed on, so the loop ends.
            if (error.kind() != store::DatabaseError::Kind::duplicate_key || attempt == 2)
                throw;
        }
    }
}

std::optional<store::Document> MessageRepository::claim_next(const QString &center_id,
                                                             const QDateTime &at) const
{
    const auto center = models::to_object_id(center_id);
    if (!center)
        return std::nullopt;
    // Finding and marking are one operation, so no other installation can claim the message in
    // between. The attempt is counted at the claim, so one whose sender stops before reporting an
    // outcome counts too. The returned document already has the raised count.
    return collection().find_one_and_update(
        {{u"center_id"_s, *center}, {u"status"_s, models::MESSAGE_QUEUED}},
        {{u"$set"_s,
          store::Document{{u"status"_s, models::MESSAGE_SENDING}, {u"updated_at"_s, at_value(at)}}},
         {u"$inc"_s, store::Document{{u"attempts"_s, 1}}}},
        {.upsert = false, .return_new = true});
}

bool MessageRepository::mark_sent(const QString &message_id, const QDateTime &at) const
{
    const auto id = models::to_object_id(message_id);
    if (!id)
        return false;
    // The status in the filter keeps a late report from overwriting a message that has left
    // "sending" meanwhile. The error text is emptied so that one from an earlier failed attempt
    // does not stay on a sent message.
    return collection()
               .update_many({{u"_id"_s, *id}, {u"status"_s, models::MESSAGE_SENDING}},
                            {{u"$set"_s, store::Document{{u"status"_s, models::MESSAGE_SENT},
                                                         {u"last_error"_s, u""_s},
                                                         {u"sent_at"_s, at_value(at)},
                                                         {u"updated_at"_s, at_value(at)}}}})
               .modified == 1;
}

bool MessageRepository::mark_failed(const QString &message_id, const QString &error,
                                    const QDateTime &at) const
{
    const auto id = models::to_object_id(message_id);
    if (!id)
        return false;
    return collection()
               .update_many({{u"_id"_s, *id}, {u"status"_s, models::MESSAGE_SENDING}},
                            {{u"$set"_s, store::Document{{u"status"_s, models::MESSAGE_FAILED},
                                                         {u"last_error"_s, error},
                                                         {u"updated_at"_s, at_value(at)}}}})
               .modified == 1;
}

bool MessageRepository::requeue(const QString &center_id, const QString &message_id,
                                const QString &from_status, const QDateTime &at,
                                const QDateTime &stale_before) const
{
    const auto id = models::to_object_id(message_id);
    const auto center = models::to_object_id(center_id);
    if (!id || !center)
        return false;
    store::Document query{{u"_id"_s, *id}, {u"center_id"_s, *center}, {u"status"_s, from_status}};
    // For a "sending" message updated_at is the time of its claim. With stale_before at 10:00, one
    // claimed at 9:50 is taken back and one claimed at 10:05 is not. An invalid time adds no age
    // condition.
    if (stale_before.isValid())
        query.set(u"updated_at"_s, store::Document{{u"$lt"_s, at_value(stale_before)}});
    // The attempts and the last error are left as they are, so the count goes on from the earlier
    // tries.
    return collection()
               .update_many(query,
                            {{u"$set"_s, store::Document{{u"status"_s, models::MESSAGE_QUEUED},
                                                         {u"updated_at"_s, at_value(at)}}}})
               .modified == 1;
}

BaseRepository::Page MessageRepository::list(const Filter &filter, std::int64_t skip,
                                             std::int64_t limit) const
{
    store::Document query{{u"center_id"_s, store::Value(models::to_object_id(filter.center_id))}};
    if (!filter.kind.isEmpty())
        query.set(u"kind"_s, filter.kind);
    if (!filter.status.isEmpty())
        query.set(u"status"_s, filter.status);
    // Both bounds go into one condition on created_at. It is added only when it holds a bound,
    // because an empty document would be compared as a value and match no date.
    store::Document created;
    if (filter.from.isValid())
        created.set(u"$gte"_s, at_value(filter.from));
    if (filter.to.isValid())
        created.set(u"$lt"_s, at_value(filter.to));
    if (created.size() > 0)
        query.set(u"created_at"_s, created);
    // The id breaks ties between messages created at the same moment; without it they could change
    // places between pages.
    return find_page(query, skip, limit, {{u"created_at"_s, -1}, {u"_id"_s, -1}});
}

} // namespace vantora
