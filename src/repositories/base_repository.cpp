/*
 * Runs the reads and writes shared by the repositories, each against one named collection. Methods
 * that take one document id as text parse it first, and a text that does not parse ends as no
 * result or false before the database is asked. Writes through update and update_at_revision also
 * stamp updated_at. Lists that need a total go through find_page, and tallies per value through
 * count_by, so that the server does the counting.
 */
#include "repositories/base_repository.h"

#include "config/database.h"
#include "models/base.h"
#include "utils/clock.h"

namespace vantora {

using store::Document;

// The repository keeps a plain pointer and does not own the database, which therefore has to
// outlive it.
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
    return collection().find(filter_query,
                             {.sort = sort, .skip = skip, .limit = limit, .projection = {}});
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

std::int64_t BaseRepository::revision(const Document &document, const QString &field)
{
    return document.get(field).as_int64();
}

// The expected counter is part of the filter, so the check and the write cannot be split by
// another writer. With seen 3, only a stored 3 matches and becomes 4; with seen 0, only a document
// without the counter matches, and it gets 1.
bool BaseRepository::update_at_revision(const QString &doc_id, const QString &field,
                                        std::int64_t seen, Document fields) const
{
    const auto id = models::to_object_id(doc_id);
    if (!id)
        return false;
    // Documents written before the counter existed have none: that is revision 0.
    const store::Value at_seen =
        seen == 0 ? store::Value(Document{{QStringLiteral("$exists"), false}}) : store::Value(seen);
    // Set after the caller's fields, so a counter value among them is overwritten. The parameter
    // is a copy, and the caller's document stays unchanged.
    fields.set(field, seen + 1);
    fields.set(QStringLiteral("updated_at"), store::DateTime::from_qdatetime(clock::now_utc()));
    return collection()
               .update_many({{QStringLiteral("_id"), *id}, {field, at_seen}},
                            {{QStringLiteral("$set"), fields}})
               .matched > 0;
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

// When no text parses the list is empty, and $in over an empty list matches nothing.
Document BaseRepository::in_ids(const QStringList &ids)
{
    return {{QStringLiteral("$in"), object_ids(ids)}};
}

// $match runs once and feeds both branches; sort, skip and limit stand only in the rows branch, so
// they do not touch the total. With 45 matches, skip 40 and limit 20 the page holds 5 rows and
// total 45.
BaseRepository::Page BaseRepository::find_page(const Document &filter_query, std::int64_t skip,
                                               std::int64_t limit, const Document &sort) const
{
    store::Array rows;
    // The server rejects a $sort without keys.
    if (!sort.empty())
        rows.push_back(Document{{QStringLiteral("$sort"), sort}});
    if (skip > 0)
        rows.push_back(Document{{QStringLiteral("$skip"), skip}});
    // $limit accepts only positive numbers, so limit must be at least 1.
    rows.push_back(Document{{QStringLiteral("$limit"), limit}});
    const std::vector<Document> reply = collection().aggregate({
        Document{{QStringLiteral("$match"), filter_query}},
        Document{
            {QStringLiteral("$facet"),
             Document{{QStringLiteral("rows"), rows},
                      {QStringLiteral("total"),
                       store::Array{Document{{QStringLiteral("$count"), QStringLiteral("n")}}}}}}},
    });
    Page page;
    if (reply.empty())
        return page;
    for (const store::Value &row : reply.front().get(QStringLiteral("rows")).as_array())
        page.rows.push_back(row.as_document());
    const store::Array total = reply.front().get(QStringLiteral("total")).as_array();
    // $count emits no document when nothing matched, so the total keeps its 0.
    if (!total.empty())
        page.total = total.at(0).as_document().get(QStringLiteral("n")).as_int64();
    return page;
}

std::map<QString, std::int64_t> BaseRepository::count_by(const Document &filter_query,
                                                         const QString &key) const
{
    Document match = filter_query;
    // Setting the key regardless would replace a condition the caller already has on it.
    if (!match.contains(key))
        match.set(key, Document{{QStringLiteral("$exists"), true}});
    const std::vector<Document> groups = collection().aggregate({
        Document{{QStringLiteral("$match"), match}},
        Document{{QStringLiteral("$group"),
                  Document{{QStringLiteral("_id"), QStringLiteral("$") + key},
                           {QStringLiteral("n"), Document{{QStringLiteral("$sum"), 1}}}}}},
    });
    std::map<QString, std::int64_t> counts;
    for (const Document &group : groups) {
        const store::Value value = group.get(QStringLiteral("_id"));
        const QString text =
            value.as_object_id() ? value.as_object_id()->to_hex() : value.as_text();
        // Added rather than assigned, because distinct values can share a text, such as an
        // identifier and a string of the same 24 digits.
        counts[text] += group.get(QStringLiteral("n")).as_int64();
    }
    return counts;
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
