/*
 * Reads and writes the documents that tie students to classes. Except for enroll, the methods
 * taking a single id as text convert it first and answer with nothing, zero or false when it does
 * not parse, before any query runs. Joining is a pair of calls sharing one Batch: enroll notes
 * there what it writes, and undo uses those notes to take it back when enroll returned false or
 * threw. A class's day is read by joining its enrollments with a caller-built selection of lessons
 * in one aggregation.
 */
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
    // `classes` becomes the condition on class_id, so it may be one id, as count_active passes, or
    // an in_ids condition over several, as count_active_by_classes passes.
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

store::Document EnrollmentRepository::during_filter(const store::ObjectId &class_id,
                                                    const QDate &last)
{
    // Earlier periods start before the current one, so a period that began by `last` shows in
    // one of the two.
    const store::Document joined_by{{u"$lte"_s, store::Date(last)}};
    // Only the start of a period is bounded. A student who joined on 1 March, left and joined
    // again on 10 May has 10 May in joined_at; for a `last` of 31 March the enrollment is found
    // through past_periods. Periods that ended long before are returned too, so the result is a
    // superset that the caller still has to narrow.
    return {{u"class_id"_s, class_id},
            {u"$or"_s, store::Array{store::Document{{u"joined_at"_s, joined_by}},
                                    store::Document{{u"past_periods.joined_at"_s, joined_by}}}}};
}

EnrollmentRepository::ClassDay EnrollmentRepository::_find_day(const store::ObjectId &class_id,
                                                               const QDate &day,
                                                               const store::Array &lessons) const
{
    ClassDay found;
    // $unionWith appends the lessons to the same result stream. The $match before it applies to
    // enrollments only, so the `lessons` pipeline must restrict itself to the class and day.
    for (store::Document &document : collection().aggregate({
             store::Document{{u"$match"_s, during_filter(class_id, day)}},
             store::Document{{u"$unionWith"_s, store::Document{{u"coll"_s, u"lessons"_s},
                                                               {u"pipeline"_s, lessons}}}},
         })) {
        // Lessons carry their students inside "attendance", enrollments at the top.
        (document.contains(u"student_id"_s) ? found.enrollments : found.lessons)
            .push_back(std::move(document));
    }
    return found;
}

EnrollmentRepository::ClassDay
EnrollmentRepository::find_day_with_recent_lessons(const QString &class_id, const QDate &day,
                                                   std::int64_t limit) const
{
    const auto id = models::to_object_id(class_id);
    if (!id || !day.isValid())
        return {};
    // The order of stages matters: sorting by date and start, newest first, before $limit is what
    // makes the cut keep the latest lessons. MongoDB accepts only a positive $limit, so `limit`
    // must be at least 1.
    return _find_day(
        *id, day,
        {store::Document{
             {u"$match"_s,
              store::Document{{u"class_id"_s, *id},
                              {u"date"_s, store::Document{{u"$lte"_s, store::Date(day)}}}}}},
         store::Document{{u"$sort"_s, store::Document{{u"date"_s, -1}, {u"start"_s, -1}}}},
         store::Document{{u"$limit"_s, limit}}});
}

EnrollmentRepository::ClassDay
EnrollmentRepository::find_day_with_lesson(const QString &class_id, const QDate &day,
                                           const QString &start) const
{
    const auto id = models::to_object_id(class_id);
    if (!id || !day.isValid())
        return {};
    return _find_day(*id, day,
                     {store::Document{{u"$match"_s, store::Document{{u"class_id"_s, *id},
                                                                    {u"date"_s, store::Date(day)},
                                                                    {u"start"_s, start}}}},
                      store::Document{{u"$limit"_s, 1}}});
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
    // Requiring the active status keeps the left_at of enrollments that ended earlier. A second
    // call for the same student therefore changes nothing and returns 0.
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
    // Removes the student's enrollments whatever their status, unlike end_active_for_student,
    // which keeps them as history.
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

bool EnrollmentRepository::enroll(const QString &center_id, const QString &class_id,
                                  const QStringList &new_ids,
                                  const std::vector<store::Document> &returning, const QDate &day,
                                  Batch &batch) const
{
    // One stamp serves the whole batch and is set before the first write. Reopened enrollments
    // receive it as updated_at, and undo later uses it to tell them from enrollments changed by
    // someone else.
    batch.stamp = store::DateTime::from_qdatetime(clock::now_utc());
    if (!new_ids.isEmpty()) {
        std::vector<store::Document> documents;
        documents.reserve(std::size_t(new_ids.size()));
        for (const QString &student_id : new_ids) {
            store::Document doc =
                models::build_enrollment_doc(center_id, class_id, student_id, day);
            // The ids are chosen here so that a batch refused halfway can still be found.
            const store::ObjectId id = models::new_id();
            doc.set(u"_id"_s, id);
            batch.inserted.push_back(id);
            documents.push_back(std::move(doc));
        }
        // If this throws, `inserted` already lists every chosen id, including those of documents
        // that were not stored; deleting by such an id in undo simply matches nothing.
        collection().insert_many(documents);
    }
    for (const store::Document &enrollment : returning) {
        store::Document fields = models::reopened_fields(enrollment, day);
        fields.set(u"updated_at"_s, batch.stamp);
        // The filter repeats the status and dates as they were read, so the check and the write
        // are one step on the server. If another user has reopened the enrollment meanwhile, its
        // status is no longer left and nothing matches.
        const auto matched = collection()
                                 .update_many({{u"_id"_s, enrollment.get(u"_id"_s)},
                                               {u"status"_s, ENROLLMENT_LEFT},
                                               {u"joined_at"_s, enrollment.get(u"joined_at"_s)},
                                               {u"left_at"_s, enrollment.get(u"left_at"_s)}},
                                              {{u"$set"_s, fields}})
                                 .matched;
        // A conflict ends the loop at once. The insertions and the enrollments reopened before it
        // stay in the database until the caller passes the batch to undo.
        if (matched == 0)
            return false;
        // Added only after a successful match, so undo does not try to restore an enrollment this
        // batch never changed. The copy is the one read before the update.
        batch.reopened.push_back(enrollment);
    }
    return true;
}

void EnrollmentRepository::undo(const Batch &batch) const
{
    if (!batch.inserted.empty()) {
        store::Array ids;
        for (const store::ObjectId &id : batch.inserted)
            ids.push_back(id);
        // Deletes by the batch's own ids, so other enrollments of the same students or class are
        // not touched.
        collection().delete_many({{u"_id"_s, store::Document{{u"$in"_s, ids}}}});
    }
    for (const store::Document &enrollment : batch.reopened) {
        // Replaces the whole document rather than setting fields, which brings back everything the
        // reopening changed. An enrollment ended or edited since then has another status or
        // updated_at, does not match, and keeps its newer state.
        collection().replace_one({{u"_id"_s, enrollment.get(u"_id"_s)},
                                  {u"status"_s, ENROLLMENT_ACTIVE},
                                  {u"updated_at"_s, batch.stamp}},
                                 enrollment);
    }
}

std::vector<store::Document> EnrollmentRepository::find_by_class_during(const QString &class_id,
                                                                        const QDate &first,
                                                                        const QDate &last) const
{
    const auto id = models::to_object_id(class_id);
    if (!id || !first.isValid() || !last.isValid())
        return {};
    // `first` is checked for validity but does not enter the query. An enrollment that lasted from
    // January to February is also returned for a period in March, and the caller must rule it out.
    return collection().find(during_filter(*id, last));
}

bool EnrollmentRepository::end_enrollment(const QString &class_id, const QString &student_id,
                                          const QDate &day) const
{
    const auto klass = models::to_object_id(class_id);
    const auto student = models::to_object_id(student_id);
    if (!klass || !student)
        return false;
    // Counts matched documents, so the answer is whether an active enrollment existed. Once ended
    // it no longer matches, and a repeated call returns false without moving left_at.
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
