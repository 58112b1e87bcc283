#include "repositories/message_repository.h"

#include "models/base.h"
#include "models/message.h"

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
    return collection().insert_many_skipping_duplicates(messages);
}

std::optional<store::Document> MessageRepository::claim_next(const QString &center_id,
                                                             const QDateTime &at) const
{
    const auto center = models::to_object_id(center_id);
    if (!center)
        return std::nullopt;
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
                                const QString &from_status, const QDateTime &at) const
{
    const auto id = models::to_object_id(message_id);
    const auto center = models::to_object_id(center_id);
    if (!id || !center)
        return false;
    return collection()
               .update_many({{u"_id"_s, *id}, {u"center_id"_s, *center}, {u"status"_s, from_status}},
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
    store::Document created;
    if (filter.from.isValid())
        created.set(u"$gte"_s, at_value(filter.from));
    if (filter.to.isValid())
        created.set(u"$lt"_s, at_value(filter.to));
    if (created.size() > 0)
        query.set(u"created_at"_s, created);
    return find_page(query, skip, limit, {{u"created_at"_s, -1}, {u"_id"_s, -1}});
}

} // namespace vantora
