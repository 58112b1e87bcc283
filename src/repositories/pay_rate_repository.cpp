/*
 * Reads and writes teachers' pay rates, using the amount the caller last saw as the guard on each
 * write. A first rate is inserted and the unique index refuses a second one; changing or removing
 * a rate puts the expected amount into the filter, so a rate changed meanwhile is not matched and
 * the call returns false.
 */
#include "repositories/pay_rate_repository.h"

#include "models/base.h"
#include "models/pay.h"
#include "store/database_error.h"
#include "utils/clock.h"

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// The class is not checked for being an id, because a teacher's default rate has none.
store::Document rate_key(const QString &teacher_id, const QString &class_id)
{
    return {{u"teacher_id"_s, models::to_object_id(teacher_id)},
            {u"class_id"_s, models::to_object_id(class_id)}};
}

} // namespace

std::vector<store::Document> PayRateRepository::find_for_center(const QString &center_id,
                                                                const QString &teacher_id) const
{
    const auto center = models::to_object_id(center_id);
    if (!center)
        return {};
    store::Document filter{{u"center_id"_s, *center}};
    if (!teacher_id.isEmpty())
        filter.set(u"teacher_id"_s, models::to_object_id(teacher_id));
    return collection().find(filter);
}

bool PayRateRepository::set_rate(const QString &center_id, const QString &teacher_id,
                                 const QString &class_id, std::int64_t per_lesson,
                                 std::optional<std::int64_t> expected, const QString &set_by,
                                 const store::ObjectId &audit_id) const
{
    // No expected amount means the caller saw no rate, so this branch only inserts and never
    // overwrites one stored since.
    if (!expected) {
        try {
            store::Document rate =
                models::build_pay_rate_doc(center_id, teacher_id, class_id, per_lesson);
            rate.set(u"set_by"_s, models::to_object_id(set_by));
            rate.set(u"audit_id"_s, audit_id);
            collection().insert_one(rate);
            return true;
        } catch (const store::DatabaseError &error) {
            // Another installation stored a rate for this teacher and class first.
            if (error.kind() != store::DatabaseError::Kind::duplicate_key)
                throw;
            return false;
        }
    }
    store::Document filter = rate_key(teacher_id, class_id);
    // If the caller expects 500 and 600 is stored by now, nothing matches and the 600 stays.
    filter.set(u"per_lesson"_s, *expected);
    // The amount, its setter and its audit id change in one update, so a stored amount is never
    // paired with the audit id of another write.
    const store::Document change{
        {u"$set"_s,
         store::Document{{u"per_lesson"_s, per_lesson},
                         {u"updated_at"_s, store::DateTime::from_qdatetime(clock::now_utc())},
                         {u"set_by"_s, models::to_object_id(set_by)},
                         {u"audit_id"_s, audit_id}}}};
    return collection().update_many(filter, change).matched > 0;
}

bool PayRateRepository::remove_rate(const QString &teacher_id, const QString &class_id,
                                    std::int64_t expected) const
{
    store::Document filter = rate_key(teacher_id, class_id);
    filter.set(u"per_lesson"_s, expected);
    return collection().delete_many(filter) > 0;
}

} // namespace vantora
