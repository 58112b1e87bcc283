/*
 * Looks up lessons, replaces them under a guard and counts them by attendance status, teacher or
 * class. Text ids are turned into object ids before they are matched, and an unusable one
 * generally ends in an empty answer instead of an error. The heavier counts are grouped on the
 * server, with taught_in being the one-period case of taught_in_each.
 */
#include "repositories/lesson_repository.h"

#include "models/base.h"
#include "utils/id_text.h"

using namespace Qt::StringLiterals;

namespace vantora {

// Class, day and start time together pick the lesson; an invalid day finds nothing.
std::optional<store::Document>
LessonRepository::find_lesson(const QString &class_id, const QDate &day, const QString &start) const
{
    const auto id = models::to_object_id(class_id);
    if (!id || !day.isValid())
        return std::nullopt;
    return find_one({{u"class_id"_s, *id}, {u"date"_s, store::Date(day)}, {u"start"_s, start}});
}

// The filter carries the updated_at of the copy the caller read, so a lesson saved by someone else
// since then no longer matches and the answer is false. `lesson` needs a new updated_at of its
// own, or another writer holding the old copy would still match.
bool LessonRepository::replace_unchanged(const store::Document &stored,
                                         const store::Document &lesson) const
{
    return collection()
               .replace_one({{u"_id"_s, stored.get(u"_id"_s)},
                             {u"updated_at"_s, stored.get(u"updated_at"_s)}},
                            lesson)
               .matched > 0;
}

std::vector<store::Document> LessonRepository::find_marks_in(const QString &class_id,
                                                             const Period &period) const
{
    const auto id = models::to_object_id(class_id);
    if (!id || !period.is_valid())
        return {};
    store::FindOptions options;
    // Callers get the day and the marks, not full lessons; other fields must not be read from
    // these documents.
    options.projection = {{u"date"_s, 1}, {u"attendance"_s, 1}};
    return collection().find({{u"class_id"_s, *id}, {u"date"_s, period.day_filter()}}, options);
}

// False also stands for an unusable id, which cannot be told apart from a class without lessons.
bool LessonRepository::any_for_class(const QString &class_id) const
{
    const auto id = models::to_object_id(class_id);
    return id && find_one({{u"class_id"_s, *id}}).has_value();
}

bool LessonRepository::any_for_student(const QString &student_id) const
{
    const auto id = models::to_object_id(student_id);
    return id && find_one({{u"attendance.student_id"_s, *id}}).has_value();
}

// The student is matched twice on purpose. The first match picks lessons containing them, but
// unwinding those brings in their classmates: a lesson with 20 marks becomes 20 rows, and the
// second match leaves this student's.
std::map<QString, std::int64_t> LessonRepository::attendance_counts(const QString &student_id) const
{
    const auto id = models::to_object_id(student_id);
    if (!id)
        return {};
    const std::vector<store::Document> groups = collection().aggregate({
        store::Document{{u"$match"_s, store::Document{{u"attendance.student_id"_s, *id}}}},
        store::Document{{u"$unwind"_s, u"$attendance"_s}},
        store::Document{{u"$match"_s, store::Document{{u"attendance.student_id"_s, *id}}}},
        store::Document{{u"$group"_s, store::Document{{u"_id"_s, u"$attendance.status"_s},
                                                      {u"n"_s, store::Document{{u"$sum"_s, 1}}}}}},
    });
    std::map<QString, std::int64_t> counts;
    // Adding rather than assigning keeps the total whole should two groups give the same text.
    for (const store::Document &group : groups)
        counts[group.text(u"_id"_s)] += group.get(u"n"_s).as_int64();
    return counts;
}

// Both `first` and `last` are included in the count.
std::map<QString, std::int64_t> LessonRepository::count_by_teachers(const QStringList &teacher_ids,
                                                                    const QDate &first,
                                                                    const QDate &last) const
{
    if (teacher_ids.isEmpty())
        return {};
    return count_by({{u"teacher_id"_s, in_ids(teacher_ids)},
                     {u"date"_s, store::Document{{u"$gte"_s, store::Date(first)},
                                                 {u"$lte"_s, store::Date(last)}}}},
                    u"teacher_id"_s);
}

std::vector<LessonRepository::Taught>
LessonRepository::taught_in(const QString &center_id, const Period &period,
                            const QStringList &teacher_ids) const
{
    // front() is valid because taught_in_each returns one entry per period on each path, even when
    // it runs no query.
    return taught_in_each(center_id, {period}, teacher_ids).front();
}

// Gives one entry per lesson, so a class with two lessons on a day appears twice. Lessons without
// a usable date are left out.
std::vector<LessonRepository::Held> LessonRepository::held_in(const QString &center_id,
                                                              const Period &period) const
{
    const auto center = models::to_object_id(center_id);
    if (!center || !period.is_valid())
        return {};
    std::vector<Held> held;
    for (const store::Document &lesson :
         collection().find({{u"center_id"_s, *center}, {u"date"_s, period.day_filter()}},
                           {.sort = {},
                           .skip = 0,
                           .limit = 0,
                           .projection = {{u"class_id"_s, 1}, {u"date"_s, 1}}}))
        if (const auto day = lesson.get(u"date"_s).as_date())
            held.push_back({id_text(lesson.get(u"class_id"_s)), day->to_qdate()});
    return held;
}

// The result lines up with `periods` by index, and the early returns keep that size with empty
// lists inside.
std::vector<std::vector<LessonRepository::Taught>>
LessonRepository::taught_in_each(const QString &center_id, const std::vector<Period> &periods,
                                 const QStringList &teacher_ids) const
{
    const auto center = models::to_object_id(center_id);
    std::vector<std::vector<Taught>> each(periods.size());
    // Each object id is kept beside the caller's own text, which goes back in the result. Unusable
    // ids drop out here, so `t` below indexes this list and not teacher_ids.
    std::vector<std::pair<QString, store::ObjectId>> teachers;
    for (const QString &id : teacher_ids)
        if (const auto teacher = models::to_object_id(id))
            teachers.emplace_back(id, *teacher);
    if (!center || periods.empty() || teachers.empty())
        return each;
    // The smallest span covering all periods narrows the first match. For 1–7 and 20–31 it is
    // 1–31; the days between are read but fall out in the facets. A lesson in two overlapping
    // periods counts in both.
    Period span = periods.front();
    for (const Period &period : periods) {
        span.first = std::min(span.first, period.first);
        span.last = std::max(span.last, period.last);
    }
    // The test server, like older servers, has no date operators and groups by one stored field
    // only: one facet per period and teacher, grouping by class.
    store::Document facets;
    // Two periods and three teachers make six facets, p0t0 to p1t2.
    for (std::size_t p = 0; p < periods.size(); ++p)
        for (std::size_t t = 0; t < teachers.size(); ++t)
            facets.set(
                u"p%1t%2"_s.arg(p).arg(t),
                store::Array{
                    store::Document{
                        {u"$match"_s, store::Document{{u"teacher_id"_s, teachers[t].second},
                                                      {u"date"_s, periods[p].day_filter()}}}},
                    store::Document{
                        {u"$group"_s, store::Document{{u"_id"_s, u"$class_id"_s},
                                                      {u"n"_s, store::Document{{u"$sum"_s, 1}}}}}},
                });
    // The projection has to keep the teacher and date, which the facets match on, and the class
    // they group by. The center is settled in the first stage and can be dropped.
    const std::vector<store::Document> reply = collection().aggregate({
        store::Document{{u"$match"_s, store::Document{{u"center_id"_s, *center},
                                                      {u"date"_s, span.day_filter()},
                                                      {u"teacher_id"_s, in_ids(teacher_ids)}}}},
        store::Document{
            {u"$project"_s,
             store::Document{{u"teacher_id"_s, 1}, {u"class_id"_s, 1}, {u"date"_s, 1}}}},
        store::Document{{u"$facet"_s, facets}},
    });
    if (reply.empty())
        return each;
    // Rebuilds the same facet names to read the counts back. A class the teacher did not teach in
    // a period has no group, so it gets no entry rather than a zero.
    for (std::size_t p = 0; p < periods.size(); ++p)
        for (std::size_t t = 0; t < teachers.size(); ++t)
            for (const store::Value &group :
                 reply.front().get(u"p%1t%2"_s.arg(p).arg(t)).as_array())
                each[p].push_back({teachers[t].first, id_text(group.as_document().get(u"_id"_s)),
                                   group.as_document().get(u"n"_s).as_int64()});
    return each;
}

} // namespace vantora
