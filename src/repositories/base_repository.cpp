#include "repositories/base_repository.h"

#include "config/database.h"
#include "models/base.h"
#include "utils/clock.h"

namespace vantora {

using store::Document;

BaseRepository::BaseRepository(QString collection_name)
    : collection_name_(std::move(collection_name))
    , database_(&get_database())
{}

store::Collection BaseRepository::collection() const
{
    return database_->collection(collection_name_);
}

std::optional<Document> BaseRepository::find_by_id(const QString &doc_id) const
{
    const auto id = models::to_object_id(doc_id);
    if (!id)
        return std::nullopt;
    return find_one({{QStringLiteral("_id"), *id}});
}

std::vector<Document> BaseRepository::find_all(const Document &filter_query, std::int64_t skip,
                                               std::int64_t limit, const Document &sort) const
{
    return collection().find(filter_query, {.sort = sort, .skip = skip, .limit = limit});
}

std::int64_t BaseRepository::count(const Document &filter_query) const
{
    return collection().count(filter_query);
}

QString BaseRepository::insert(const Document &document) const
{
    return collection().insert_one(document).to_hex();
}

bool BaseRepository::update(const QString &doc_id, Document &updates) const
{
    const auto id = models::to_object_id(doc_id);
    if (!id)
        return false;
    updates.set(QStringLiteral("updated_at"), store::DateTime::from_qdatetime(clock::now_utc()));
    // The stamp changes on every call, but two writes within one millisecond leave the document
    // as it was: the write succeeded all the same, so a matched document counts.
    return collection().update_one(*id, updates).matched > 0;
}

bool BaseRepository::remove(const QString &doc_id) const
{
    const auto id = models::to_object_id(doc_id);
    if (!id)
        return false;
    return collection().delete_one(*id) > 0;
}

std::optional<Document> BaseRepository::find_one(const Document &filter_query) const
{
    return collection().find_one(filter_query);
}

store::Array BaseRepository::object_ids(const QStringList &ids)
{
    store::Array out;
    for (const QString &text : ids)
        if (const auto id = models::to_object_id(text))
            out.push_back(*id);
    return out;
}

std::vector<Document> BaseRepository::find_by_ids(const QStringList &doc_ids) const
{
    store::Array ids = object_ids(doc_ids);
    if (ids.empty())
        return {};
    return collection().find(
        {{QStringLiteral("_id"), Document{{QStringLiteral("$in"), std::move(ids)}}}});
}

} // namespace vantora
