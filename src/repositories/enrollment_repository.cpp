#include "repositories/enrollment_repository.h"

#include "models/base.h"
#include "models/enrollment.h"
#include "utils/clock.h"
#include "utils/study_constants.h"

using namespace Qt::StringLiterals;

namespace vantora {

namespace {
// An enrollment counts only with a student id a roster can show: a stored value of another type
// names nobody.
store::Document active_in(store::Value classes)
{
    return {{u"class_id"_s, std::move(classes)},
            {u"status"_s, ENROLLMENT_ACTIVE},
            {u"student_id"_s, store::Document{{u"$type"_s, u"objectId"_s}}}};
}
} // namespace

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
    return count_by(active_in(in_ids(class_ids)), u"class_id"_s);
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

std::vector<store::Document>
EnrollmentRepository::find_by_class_and_students(const QString &class_id,
                                                 const QStringList &student_ids) const
{
    const auto id = models::to_object_id(class_id);
    if (!id || student_ids.isEmpty())
        return {};
    return collection().find({{u"class_id"_s, *id}, {u"student_id"_s, in_ids(student_ids)}});
}

std::int64_t EnrollmentRepository::count_active(const QString &class_id) const
{
    const auto id = models::to_object_id(class_id);
    if (!id)
        return 0;
    return count(active_in(*id));
}

void EnrollmentRepository::enroll(const QString &center_id, const QString &class_id,
                                  const QStringList &new_ids, const QStringList &returning_ids,
                                  const QDate &day) const
{
    const auto id = models::to_object_id(class_id);
    if (!id)
        return;
    if (!new_ids.isEmpty()) {
        std::vector<store::Document> documents;
        documents.reserve(std::size_t(new_ids.size()));
        for (const QString &student_id : new_ids)
            documents.push_back(models::build_enrollment_doc(center_id, class_id, student_id, day));
        collection().insert_many(documents);
    }
    if (!returning_ids.isEmpty())
        collection().update_many(
            {{u"class_id"_s, *id},
             {u"student_id"_s, in_ids(returning_ids)},
             {u"status"_s, ENROLLMENT_LEFT}},
            {{u"$set"_s, store::Document{
                             {u"updated_at"_s, store::DateTime::from_qdatetime(clock::now_utc())},
                             {u"joined_at"_s, store::Date(day)},
                             {u"left_at"_s, store::Null{}},
                             {u"status"_s, ENROLLMENT_ACTIVE},
                         }}});
}

bool EnrollmentRepository::end_enrollment(const QString &class_id, const QString &student_id,
                                          const QDate &day) const
{
    const auto klass = models::to_object_id(class_id);
    const auto student = models::to_object_id(student_id);
    if (!klass || !student)
        return false;
    return collection()
               .update_many(
                   {{u"class_id"_s, *klass},
                    {u"student_id"_s, *student},
                    {u"status"_s, ENROLLMENT_ACTIVE}},
                   {{u"$set"_s,
                     store::Document{
                         {u"updated_at"_s, store::DateTime::from_qdatetime(clock::now_utc())},
                         {u"left_at"_s, store::Date(day)},
                         {u"status"_s, ENROLLMENT_LEFT},
                     }}})
               .matched > 0;
}

std::int64_t EnrollmentRepository::delete_by_class(const QString &class_id) const
{
    const auto id = models::to_object_id(class_id);
    if (!id)
        return 0;
    return collection().delete_many({{u"class_id"_s, *id}});
}

} // namespace vantora
