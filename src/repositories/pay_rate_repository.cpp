#include "repositories/pay_rate_repository.h"

#include "models/base.h"
#include "models/pay.h"
#include "store/database_error.h"
#include "utils/clock.h"

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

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

void PayRateRepository::set_rate(const QString &center_id, const QString &teacher_id,
                                 const QString &class_id, std::int64_t per_lesson) const
{
    const store::Document key = rate_key(teacher_id, class_id);
    const store::Document change{
        {u"$set"_s,
         store::Document{{u"per_lesson"_s, per_lesson},
                         {u"updated_at"_s, store::DateTime::from_qdatetime(clock::now_utc())}}}};
    if (collection().update_many(key, change).matched > 0)
        return;
    try {
        collection().insert_one(
            models::build_pay_rate_doc(center_id, teacher_id, class_id, per_lesson));
    } catch (const store::DatabaseError &error) {
        // Another installation stored this teacher's rate first: this one replaces it.
        if (error.kind() != store::DatabaseError::Kind::duplicate_key)
            throw;
        collection().update_many(key, change);
    }
}

bool PayRateRepository::remove_rate(const QString &teacher_id, const QString &class_id) const
{
    return collection().delete_many(rate_key(teacher_id, class_id)) > 0;
}

} // namespace vantora
