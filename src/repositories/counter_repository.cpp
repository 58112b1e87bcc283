#include "repositories/counter_repository.h"

#include "store/database_error.h"

using namespace Qt::StringLiterals;

namespace vantora {

std::optional<std::int64_t> CounterRepository::take(const QString &name, std::int64_t count) const
{
    // The numbers are ours only when the value we advance from is still the stored one: the
    // document a findAndModify returns may be read apart from its own $inc, and then two
    // installations both see the same value and are handed the same numbers.
    const store::Collection counters = collection();
    for (;;) {
        const std::optional<store::Document> sequence = counters.find_one({{u"_id"_s, name}});
        if (!sequence)
            return std::nullopt;
        const store::Value last = sequence->get(u"value"_s);
        // Written by some other tool: no number to go on from, and none would ever match.
        if (!last.is_number())
            throw store::DatabaseError(store::DatabaseError::Kind::other,
                                       u"The sequence %1 holds no number."_s.arg(name));
        if (counters
                .update_many({{u"_id"_s, name}, {u"value"_s, last}},
                             {{u"$inc"_s, store::Document{{u"value"_s, count}}}})
                .matched == 1)
            return last.as_int64() + 1;
    }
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
