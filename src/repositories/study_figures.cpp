/*
 * Computes a center's study figures (students, enrollments, attendance and lessons) by days or
 * periods. Most methods build named facets, run them over one collection in a single aggregation
 * and read the counts back under the same names, so the names used when building and reading must
 * agree. Methods that take several periods return one entry for each, in the order given, even
 * when the center id cannot be parsed. Nothing is kept between calls.
 */
#include "repositories/study_figures.h"

#include "config/database.h"
#include "models/base.h"
#include "store/date.h"
#include "utils/id_text.h"

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// These two statuses count as attended. A mark with another status counts only among all marks.
const QString PRESENT = u"present"_s;
const QString LATE = u"late"_s;

store::Collection collection(const QString &name)
{
    return get_database().collection(name);
}

store::Document match(const store::Document &filter)
{
    return {{u"$match"_s, filter}};
}

store::Document count_stage()
{
    return {{u"$count"_s, u"n"_s}};
}

// The facets over one center's documents of a collection, in one aggregation; empty facets when
// the server sends nothing back.
store::Document center_facets(const QString &collection_name, const store::ObjectId &center,
                              const store::Document &facets)
{
    // The center is matched before $facet, so the facets may leave it out of their own filters. It
    // also lets the server use an index, which stages inside $facet cannot do.
    const std::vector<store::Document> reply =
        collection(collection_name)
            .aggregate({match({{u"center_id"_s, center}}), store::Document{{u"$facet"_s, facets}}});
    return reply.empty() ? store::Document{} : reply.front();
}

// A facet ending in $count is an empty array when nothing matched, which is read as zero.
std::int64_t facet_count(const store::Document &facets, const QString &key)
{
    const store::Array counted = facets.get(key).as_array();
    return counted.empty() ? 0 : counted.at(0).as_document().get(u"n"_s).as_int64();
}

// Enrolled on the day: the current period (at the top) or an earlier one under past_periods
// joined on or before it and not left by then. Periods never overlap, so each enrollment counts
// once.
store::Document enrolled_on(const QDate &day)
{
    // The day of joining counts and the day of leaving does not: someone who joined on 3 March and
    // left on 10 March is enrolled on the 9th but not on the 10th.
    const store::Document joined_by{{u"$lte"_s, store::Date(day)}};
    const store::Document left_after{{u"$gt"_s, store::Date(day)}};
    const store::Document current{
        {u"joined_at"_s, joined_by},
        {u"$or"_s, store::Array{store::Document{{u"left_at"_s, store::Value()}},
                                store::Document{{u"left_at"_s, left_after}}}}};
    // $elemMatch holds both bounds to the same period. Without it, periods of January to March and
    // June to July would match a day in May, through the first one's joined_at and the second
    // one's left_at.
    const store::Document earlier{
        {u"past_periods"_s,
         store::Document{{u"$elemMatch"_s, store::Document{{u"joined_at"_s, joined_by},
                                                           {u"left_at"_s, left_after}}}}}};
    return {{u"$or"_s, store::Array{current, earlier}}};
}

// The key is a plain field name; the "$" that makes it a field reference is added here.
store::Document group_count(const QString &key)
{
    return {{u"$group"_s,
             store::Document{{u"_id"_s, u"$"_s + key}, {u"n"_s, store::Document{{u"$sum"_s, 1}}}}}};
}

// The marks of the selected lessons, only those that count as attended when asked; grouped by
// a key of the lesson, or counted. Every server groups by a plain field (not every one by a
// document of fields), so attended and all marks are two such groups.
store::Array marks(const store::Document &lessons, bool attended_only, const QString &key = {})
{
    // Unwinding gives one document for each mark, so a lesson without marks contributes nothing
    // here. That is why lessons are counted by facets of their own.
    store::Array pipeline{match(lessons), store::Document{{u"$unwind"_s, u"$attendance"_s}}};
    // This filter has to follow $unwind: there it tests single marks, whereas before it would
    // select whole lessons that hold at least one attended mark.
    if (attended_only)
        pipeline.push_back(match(
            {{u"attendance.status"_s, store::Document{{u"$in"_s, store::Array{PRESENT, LATE}}}}}));
    pipeline.push_back(key.isEmpty() ? count_stage() : group_count(key));
    return pipeline;
}

// Groups whose id gives no text are dropped, so the counts may add up to less than the documents
// grouped.
std::map<QString, std::int64_t> grouped_counts(const store::Array &groups)
{
    std::map<QString, std::int64_t> counts;
    for (const store::Value &value : groups) {
        const store::Document group = value.as_document();
        if (const QString id = id_text(group.get(u"_id"_s)); !id.isEmpty())
            counts[id] += group.get(u"n"_s).as_int64();
    }
    return counts;
}

} // namespace

// Rounds to the nearest percent in integers, halves upwards: 2 of 3 gives (400 + 3) / 6 = 67, and
// 1 of 8 gives (200 + 8) / 16 = 13. Without marks the rate is 0, which also avoids dividing by
// zero.
int AttendanceFigures::rate_percent() const
{
    return marked == 0 ? 0 : int((attended * 200 + marked) / (2 * marked));
}

// Counts are added, not rates, so a rate taken from the sum is weighted by marks: 1 of 1 plus 1 of
// 3 is 2 of 4, or 50 percent, while averaging 100 and 33 would give 67.
AttendanceFigures &AttendanceFigures::operator+=(const AttendanceFigures &other)
{
    attended += other.attended;
    marked += other.marked;
    lessons += other.lessons;
    return *this;
}

std::vector<StudentFigures> StudyFigures::students_in_each(const QString &center_id,
                                                           const std::vector<Period> &periods) const
{
    std::vector<StudentFigures> figures(periods.size());
    const auto center = models::to_object_id(center_id);
    // The server rejects a $facet without any facets, so an empty list of periods must return
    // here.
    if (!center || periods.empty())
        return figures;
    store::Document facets;
    for (std::size_t i = 0; i < periods.size(); ++i) {
        const Period &period = periods[i];
        // Active is measured on the last day of the period. A student whose left_at is that day is
        // no longer active, and one who enrolled that day already is.
        store::Document active{
            {u"enrolled_at"_s, store::Document{{u"$lte"_s, store::Date(period.last)}}},
            {u"$or"_s, store::Array{store::Document{{u"left_at"_s, store::Value()}},
                                    store::Document{
                                        {u"left_at"_s,
                                         store::Document{{u"$gt"_s, store::Date(period.last)}}}}}}};
        // The period's index is part of each facet name: the third period uses a2, j2 and l2, and
        // the loop below reads them back into figures[2].
        facets.set(u"a%1"_s.arg(i), store::Array{match(active), count_stage()});
        facets.set(u"j%1"_s.arg(i),
                   store::Array{match({{u"enrolled_at"_s, period.day_filter()}}), count_stage()});
        facets.set(u"l%1"_s.arg(i),
                   store::Array{match({{u"left_at"_s, period.day_filter()}}), count_stage()});
    }
    const store::Document counts = center_facets(u"students"_s, *center, facets);
    // The braces fill the fields by position, so the three counts must stay in the order in which
    // StudentFigures declares its fields.
    for (std::size_t i = 0; i < periods.size(); ++i)
        figures[i] = {facet_count(counts, u"a%1"_s.arg(i)), facet_count(counts, u"j%1"_s.arg(i)),
                      facet_count(counts, u"l%1"_s.arg(i))};
    return figures;
}

std::map<QString, std::int64_t> StudyFigures::students_per_class(const QString &center_id,
                                                                 const QDate &day) const
{
    const auto center = models::to_object_id(center_id);
    if (!center)
        return {};
    store::Document filter{{u"center_id"_s, *center}};
    const store::Document enrolled = enrolled_on(day);
    // The enrollment condition is a single "$or" entry. Copying it beside center_id makes the
    // server require both.
    for (std::size_t i = 0; i < enrolled.size(); ++i)
        filter.set(enrolled.key_at(i), enrolled.value_at(i));
    // The aggregation returns a vector of documents, while grouped_counts reads an array as found
    // in a facet, so the groups are moved into one.
    store::Array groups;
    for (store::Document &group :
         collection(u"enrollments"_s).aggregate({match(filter), group_count(u"class_id"_s)}))
        groups.push_back(std::move(group));
    return grouped_counts(groups);
}

StudyFigures::ClassStudents StudyFigures::students_by_class(const QString &center_id,
                                                            const Period &period) const
{
    ClassStudents figures;
    const auto center = models::to_object_id(center_id);
    if (!center || !period.is_valid())
        return figures;
    // Joined or left within the period: the current stretch or an earlier one.
    const auto within = [&period](const QString &field) {
        // The condition selects enrollments, not stretches: one that was joined twice within the
        // period still counts once.
        return store::Document{
            {u"$or"_s, store::Array{store::Document{{field, period.day_filter()}},
                                    store::Document{
                                        {u"past_periods"_s,
                                         store::Document{
                                             {u"$elemMatch"_s,
                                              store::Document{{field, period.day_filter()}}}}}}}}};
    };
    // Active is taken at the end of the period, joined and left over all of it. One enrollment can
    // therefore be in several selections, such as both joined and left when a student came and
    // went within the period.
    const std::pair<QString, store::Document> selections[] = {
        {u"a"_s, enrolled_on(period.last)},
        {u"j"_s, within(u"joined_at"_s)},
        {u"l"_s, within(u"left_at"_s)},
    };
    store::Document facets;
    for (const auto &[key, selected] : selections) {
        facets.set(key, store::Array{match(selected), group_count(u"class_id"_s)});
        // Grouping by student first leaves one group per student, and $count then counts the
        // groups. A student active in two classes adds 1 to each class under "a" but only 1 in
        // total under "as", so the distinct figures cannot be had by summing the classes.
        facets.set(key + u's',
                   store::Array{match(selected), group_count(u"student_id"_s), count_stage()});
    }
    const store::Document counts = center_facets(u"enrollments"_s, *center, facets);
    // Indexing the map creates missing entries, so a class appears when any of the three
    // selections has it, for example when students only left it.
    for (const auto &[klass, n] : grouped_counts(counts.get(u"a"_s).as_array()))
        figures.by_class[klass].active = n;
    for (const auto &[klass, n] : grouped_counts(counts.get(u"j"_s).as_array()))
        figures.by_class[klass].joined = n;
    for (const auto &[klass, n] : grouped_counts(counts.get(u"l"_s).as_array()))
        figures.by_class[klass].left = n;
    figures.distinct = {facet_count(counts, u"as"_s), facet_count(counts, u"js"_s),
                        facet_count(counts, u"ls"_s)};
    return figures;
}

// A class with lessons but no marks still appears, through the lessons facet. A single lesson with
// 7 present, 1 late and 2 other marks gives attended 8, marked 10 and lessons 1.
std::map<QString, AttendanceFigures> StudyFigures::attendance_by_class(const QString &center_id,
                                                                       const Period &period) const
{
    std::map<QString, AttendanceFigures> figures;
    const auto center = models::to_object_id(center_id);
    if (!center)
        return figures;
    const store::Document lessons{{u"center_id"_s, *center}, {u"date"_s, period.day_filter()}};
    const store::Document facets{
        {u"attended"_s, marks(lessons, true, u"class_id"_s)},
        {u"marked"_s, marks(lessons, false, u"class_id"_s)},
        {u"lessons"_s, store::Array{match(lessons), group_count(u"class_id"_s)}},
    };
    const store::Document counts = center_facets(u"lessons"_s, *center, facets);
    for (const auto &[klass, n] : grouped_counts(counts.get(u"attended"_s).as_array()))
        figures[klass].attended = n;
    for (const auto &[klass, n] : grouped_counts(counts.get(u"marked"_s).as_array()))
        figures[klass].marked = n;
    for (const auto &[klass, n] : grouped_counts(counts.get(u"lessons"_s).as_array()))
        figures[klass].lessons = n;
    return figures;
}

std::vector<AttendanceFigures>
StudyFigures::attendance_in_each(const QString &center_id, const std::vector<Period> &periods) const
{
    std::vector<AttendanceFigures> figures(periods.size());
    const auto center = models::to_object_id(center_id);
    if (!center || periods.empty())
        return figures;
    store::Document facets;
    for (std::size_t i = 0; i < periods.size(); ++i) {
        // The center is absent from this filter because center_facets has already matched it.
        const store::Document lessons{{u"date"_s, periods[i].day_filter()}};
        // Without a key, marks ends in a plain count, which is the form facet_count reads. Each
        // period has its own facets, so a lesson dated in two overlapping periods counts in both.
        facets.set(u"a%1"_s.arg(i), marks(lessons, true));
        facets.set(u"m%1"_s.arg(i), marks(lessons, false));
        facets.set(u"n%1"_s.arg(i), store::Array{match(lessons), count_stage()});
    }
    const store::Document counts = center_facets(u"lessons"_s, *center, facets);
    // Filled by position as attended, marked, lessons; a change in the order of the fields of
    // AttendanceFigures has to be followed here.
    for (std::size_t i = 0; i < periods.size(); ++i)
        figures[i] = {facet_count(counts, u"a%1"_s.arg(i)), facet_count(counts, u"m%1"_s.arg(i)),
                      facet_count(counts, u"n%1"_s.arg(i))};
    return figures;
}

// Each map holds only teachers with at least one lesson in that period, so a teacher absent from
// it has none. Lessons whose teacher_id gives no text are left out by grouped_counts.
std::vector<std::map<QString, std::int64_t>>
StudyFigures::lessons_by_teacher_in_each(const QString &center_id,
                                         const std::vector<Period> &periods) const
{
    std::vector<std::map<QString, std::int64_t>> figures(periods.size());
    const auto center = models::to_object_id(center_id);
    if (!center || periods.empty())
        return figures;
    store::Document facets;
    for (std::size_t i = 0; i < periods.size(); ++i)
        facets.set(u"p%1"_s.arg(i), store::Array{match({{u"date"_s, periods[i].day_filter()}}),
                                                 group_count(u"teacher_id"_s)});
    const store::Document counts = center_facets(u"lessons"_s, *center, facets);
    for (std::size_t i = 0; i < periods.size(); ++i)
        figures[i] = grouped_counts(counts.get(u"p%1"_s.arg(i)).as_array());
    return figures;
}

} // namespace vantora
