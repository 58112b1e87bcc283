/*
 * Hands out numbers from named sequences, relying on updates the server applies atomically so that
 * concurrent callers take separate ranges.
 */
#include "repositories/counter_repository.h"

#include "store/database_error.h"

using namespace Qt::StringLiterals;

namespace vantora {

std::optional<std::int64_t> CounterRepository::take(const QString &name, std::int64_t count) const
{
    const auto advanced = collection().find_one_and_update(
        {{u"_id"_s, name}}, {{u"$inc"_s, store::Document{{u"value"_s, count}}}},
        {.upsert = false, .return_new = true});
    if (!advanced)
        return std::nullopt;
    // The returned document holds the last number taken: a stored 7 advanced by 3 becomes 10, so
    // the caller gets 8 and owns 8 to 10.
    return advanced->get(u"value"_s).as_int64() - count + 1;
}

void CounterRepository::create(const QString &name, std::int64_t last) const
{
    try {
        collection().find_one_and_update({{u"_id"_s, name}},
                                         {{u"$setOnInsert"_s, store::Document{{u"value"_s, last}}}},
                                         {.upsert = true, .return_new = false});
    } catch (const store::DatabaseError &error) {
        if (error.kind() != store::DatabaseError::Kind::duplicate_key)
            throw;
    }
}

void CounterRepository::raise_to(const QString &name, std::int64_t last) const
{
    // The $lt condition leaves a value already at or past `last` alone, and a missing sequence is
    // not created.
    collection().update_many({{u"_id"_s, name}, {u"value"_s, store::Document{{u"$lt"_s, last}}}},
                             {{u"$set"_s, store::Document{{u"value"_s, last}}}});
}

} // namespace vantora
