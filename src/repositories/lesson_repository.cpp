#include "repositories/lesson_repository.h"

#include "models/base.h"

using namespace Qt::StringLiterals;

namespace vantora {

std::optional<store::Document>
LessonRepository::find_lesson(const QString &class_id, const QDate &day, const QString &start) const
{
    const auto id = models::to_object_id(class_id);
    if (!id || !day.isValid())
        return std::nullopt;
    return find_one({{u"class_id"_s, *id}, {u"date"_s, store::Date(day)}, {u"start"_s, start}});
}

bool LessonRepository::replace_unchanged(const store::Document &stored,
                                         const store::Document &lesson) const
{
    return collection()
               .replace_one({{u"_id"_s, stored.get(u"_id"_s)},
                             {u"updated_at"_s, stored.get(u"updated_at"_s)}},
                            lesson)
               .matched > 0;
}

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
    for (const store::Document &group : groups)
        counts[group.text(u"_id"_s)] += group.get(u"n"_s).as_int64();
    return counts;
}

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

} // namespace vantora
