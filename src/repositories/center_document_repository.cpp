/*
 * Keeps two screens from overwriting each other's save: a change goes through only against the
 * revision its caller read, and the first save relies on the unique center_id instead.
 */
#include "repositories/center_document_repository.h"

#include "models/base.h"
#include "store/database_error.h"
#include "utils/duplicate_key.h"
#include "utils/clock.h"

using namespace Qt::StringLiterals;

namespace vantora {

std::optional<store::Document>
CenterDocumentRepository::find_for_center(const QString &center_id) const
{
    const auto id = models::to_object_id(center_id);
    if (!id)
        return std::nullopt;
    return find_one({{u"center_id"_s, *id}});
}

std::optional<store::Document>
CenterDocumentRepository::update_if_revision(const QString &center_id, std::int64_t revision,
                                             const store::Document &fields) const
{
    const auto id = models::to_object_id(center_id);
    if (!id)
        return std::nullopt;
    store::Document set = fields;
    set.set(u"updated_at"_s, store::DateTime::from_qdatetime(clock::now_utc()));
    // Of two saves that both read revision 4, the first stores 5 and the second matches nothing.
    // The fields must not hold revision themselves: the server refuses $set and $inc on one path.
    return collection().find_one_and_update(
        {{u"center_id"_s, *id}, {u"revision"_s, revision}},
        {{u"$set"_s, set}, {u"$inc"_s, store::Document{{u"revision"_s, 1}}}},
        {.upsert = false, .return_new = true});
}

std::optional<store::Document>
CenterDocumentRepository::save_at_revision(const QString &center_id, std::int64_t revision,
                                           const store::Document &fields) const
{
    if (revision > 0)
        return update_if_revision(center_id, revision, fields);
    store::Document doc = models::base_fields(center_id);
    for (std::size_t i = 0; i < fields.size(); ++i)
        doc.set(fields.key_at(i), fields.value_at(i));
    // Set after the caller's fields, so that none of them decides the starting revision.
    doc.set(u"revision"_s, std::int64_t(1));
    try {
        insert(doc);
    } catch (const store::DatabaseError &error) {
        // Only a clash on center_id means another first save won; other errors go on to the
        // caller.
        if (is_duplicate_key_on(error, u"center_id"_s))
            return std::nullopt;
        throw;
    }
    return doc;
}

} // namespace vantora
