#include "repositories/enrollment_repository.h"

#include "models/base.h"
#include "utils/clock.h"
#include "utils/study_constants.h"

using namespace Qt::StringLiterals;

namespace vantora {

std::vector<store::Document>
EnrollmentRepository::find_active_by_students(const QStringList &student_ids) const
{
    if (student_ids.isEmpty())
        return {};
    return collection().find(
        {{u"student_id"_s, in_ids(student_ids)}, {u"status"_s, ENROLLMENT_ACTIVE}});
}

std::vector<store::Document>
EnrollmentRepository::find_active_by_classes(const QStringList &class_ids) const
{
    if (class_ids.isEmpty())
        return {};
    return collection().find(
        {{u"class_id"_s, in_ids(class_ids)}, {u"status"_s, ENROLLMENT_ACTIVE}});
}

std::vector<store::Document>
EnrollmentRepository::find_by_class_with_students(const QString &class_id) const
{
    const auto id = models::to_object_id(class_id);
    if (!id)
        return {};
    return collection().aggregate({
        store::Document{{u"$match"_s, store::Document{{u"class_id"_s, *id}}}},
        store::Document{{u"$lookup"_s, store::Document{{u"from"_s, u"students"_s},
                                                       {u"localField"_s, u"student_id"_s},
                                                       {u"foreignField"_s, u"_id"_s},
                                                       {u"as"_s, u"student"_s}}}},
    });
}

std::map<QString, std::int64_t>
EnrollmentRepository::count_active_by_classes(const QStringList &class_ids) const
{
    if (class_ids.isEmpty())
        return {};
    return count_by({{u"class_id"_s, in_ids(class_ids)}, {u"status"_s, ENROLLMENT_ACTIVE}},
                    u"class_id"_s);
}

std::int64_t EnrollmentRepository::end_active_for_student(const QString &student_id,
                                                          const QDate &day) const
{
    const auto id = models::to_object_id(student_id);
    if (!id)
        return 0;
    return collection()
        .update_many({{u"student_id"_s, *id}, {u"status"_s, ENROLLMENT_ACTIVE}},
                     {{u"$set"_s,
                       store::Document{
                           {u"status"_s, ENROLLMENT_LEFT},
                           {u"left_at"_s, store::Date(day)},
                           {u"updated_at"_s, store::DateTime::from_qdatetime(clock::now_utc())},
                       }}})
        .modified;
}

std::int64_t EnrollmentRepository::delete_by_student(const QString &student_id) const
{
    const auto id = models::to_object_id(student_id);
    if (!id)
        return 0;
    return collection().delete_many({{u"student_id"_s, *id}});
}

} // namespace vantora
