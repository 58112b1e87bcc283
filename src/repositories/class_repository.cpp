/*
 * Answers questions about a center's classes: lists in code order, one filtered page, a check for
 * a taken code, and two tallies that join classes with accounts or enrollments. The lists share
 * one order and one condition for unfinished classes. That order rests on the stored sort_code,
 * which fill_missing_sort_codes adds to classes lacking it. Each tally uses a single aggregation
 * that appends a second collection with $unionWith, and the reply is then taken apart in memory.
 */
#include "repositories/class_repository.h"

#include "models/base.h"
#include "utils/clean_text.h"
#include "utils/constants.h"
#include "utils/id_text.h"
#include "utils/literal_pattern.h"
#include "utils/study_constants.h"
#include "utils/text_order.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// sort_code carries the natural order and code settles ties. A class without sort_code would come
// before all others, as a missing field sorts first in ascending order.
const store::Document CODE_ORDER{{u"sort_code"_s, 1}, {u"code"_s, 1}};

store::FindOptions by_code()
{
    store::FindOptions options;
    options.sort = CODE_ORDER;
    return options;
}

// $ne also matches a class that has no status field, so such a class counts as unfinished.
store::Document not_finished()
{
    return {{u"$ne"_s, CLASS_FINISHED}};
}

} // namespace

// Each class gets its own write, and a class that has the key is not selected again. A run cut
// short by an error can therefore be repeated and goes on with the rest.
std::int64_t ClassRepository::fill_missing_sort_codes() const
{
    // A limit of 0 means no limit; the projection loads just the code, and _id comes along by
    // default.
    const std::vector<store::Document> missing =
        collection().find({{u"sort_code"_s, store::Document{{u"$exists"_s, false}}}},
                          {.sort = {}, .skip = 0, .limit = 0, .projection = {{u"code"_s, 1}}});
    for (const store::Document &klass : missing)
        collection().update_one(*klass.get(u"_id"_s).as_object_id(),
                                {{u"sort_code"_s, text_sort_key(klass.text(u"code"_s))}});
    return std::int64_t(missing.size());
}

std::vector<store::Document> ClassRepository::find_by_center(const QString &center_id,
                                                             bool include_finished) const
{
    const auto center = models::to_object_id(center_id);
    if (!center)
        return {};
    store::Document query{{u"center_id"_s, *center}};
    if (!include_finished)
        query.set(u"status"_s, not_finished());
    return collection().find(query, by_code());
}

std::vector<store::Document> ClassRepository::find_by_teacher(const QString &center_id,
                                                              const QString &teacher_id,
                                                              bool include_finished) const
{
    const auto teacher = models::to_object_id(teacher_id);
    if (!teacher)
        return {};
    store::Document query{{u"center_id"_s, models::to_object_id(center_id)},
                          {u"teacher_id"_s, *teacher}};
    if (!include_finished)
        query.set(u"status"_s, not_finished());
    return collection().find(query, by_code());
}

BaseRepository::Page ClassRepository::find_page_filtered(const ClassFilter &filter,
                                                         std::int64_t skip,
                                                         std::int64_t limit) const
{
    const auto center = models::to_object_id(filter.center_id);
    if (!center)
        return {};
    store::Document query{{u"center_id"_s, *center}};
    if (!filter.teacher_id.isEmpty()) {
        // A teacher id that does not parse gives an empty page; leaving the condition out would
        // widen the list to all teachers.
        const auto teacher = models::to_object_id(filter.teacher_id);
        if (!teacher)
            return {};
        query.set(u"teacher_id"_s, *teacher);
    }
    // A named status wins over unfinished_only: with "finished" and the flag both set, the
    // finished classes are listed.
    if (!filter.status.isEmpty())
        query.set(u"status"_s, filter.status);
    else if (filter.unfinished_only)
        query.set(u"status"_s, not_finished());
    // A search that is empty after cleaning adds no condition. Otherwise $or sits beside the other
    // keys and is combined with them by AND, so a class whose name matches still has to be in the
    // right center.
    if (const QString search = clean_text(filter.search); !search.isEmpty()) {
        const store::Document pattern{{u"$regex"_s, case_insensitive_pattern(search)}};
        query.set(u"$or"_s, store::Array{store::Document{{u"code"_s, pattern}},
                                         store::Document{{u"name"_s, pattern}},
                                         store::Document{{u"subject"_s, pattern}}});
    }
    return find_page(query, skip, limit, CODE_ORDER);
}

std::vector<store::Document> ClassRepository::find_unfinished(const QString &center_id,
                                                              const QString &exclude_id) const
{
    const auto center = models::to_object_id(center_id);
    if (!center)
        return {};
    store::Document query{{u"center_id"_s, *center}, {u"status"_s, not_finished()}};
    if (const auto excluded = models::to_object_id(exclude_id))
        query.set(u"_id"_s, store::Document{{u"$ne"_s, *excluded}});
    return collection().find(query, by_code());
}

std::vector<store::Document>
ClassRepository::find_unfinished_by_teachers(const QString &center_id,
                                             const QStringList &teacher_ids) const
{
    const auto center = models::to_object_id(center_id);
    // No teachers, no query. If ids are given but none parses, in_ids yields an empty $in and the
    // query finds nothing.
    if (!center || teacher_ids.isEmpty())
        return {};
    return collection().find({{u"center_id"_s, *center},
                              {u"teacher_id"_s, in_ids(teacher_ids)},
                              {u"status"_s, not_finished()}},
                             by_code());
}

bool ClassRepository::code_exists(const QString &center_id, const QString &code,
                                  const QString &exclude_id) const
{
    const auto center = models::to_object_id(center_id);
    if (!center)
        return false;
    // The center is part of the filter, so the same code in another center does not count as
    // taken.
    store::Document query{{u"center_id"_s, *center}, {u"code"_s, clean_text(code).toUpper()}};
    if (const auto excluded = models::to_object_id(exclude_id))
        query.set(u"_id"_s, store::Document{{u"$ne"_s, *excluded}});
    return find_one(query).has_value();
}

ClassRepository::StatusCounts
ClassRepository::count_by_status_with_teachers(const QString &center_id) const
{
    const auto center = models::to_object_id(center_id);
    if (!center)
        return {};
    // Each side is marked by the pipeline itself, so no stored value can pass a class for a
    // teacher or the other way round.
    const QString kind = u"_kind"_s;
    const store::Document teachers{{u"role"_s, role_value(UserRole::TEACHER)},
                                   {u"center_id"_s, *center}};
    const store::Document count{{u"$sum"_s, 1}};
    // The first $match sees only classes; accounts are appended later and need their own filter
    // inside $unionWith. $facet then splits the mix by the mark. Three classes of one status, two
    // finished ones and four teachers give classes 5, entries of 3 and 2 in by_status, and
    // teachers 4.
    const std::vector<store::Document> facets = collection().aggregate({
        store::Document{{u"$match"_s, store::Document{{u"center_id"_s, *center}}}},
        store::Document{{u"$addFields"_s, store::Document{{kind, u"class"_s}}}},
        store::Document{
            {u"$unionWith"_s,
             store::Document{
                 {u"coll"_s, u"users"_s},
                 {u"pipeline"_s,
                  store::Array{store::Document{{u"$match"_s, teachers}},
                               store::Document{
                                   {u"$addFields"_s, store::Document{{kind, u"teacher"_s}}}}}}}}},
        store::Document{
            {u"$facet"_s,
             store::Document{
                 {u"classes"_s,
                  store::Array{
                      store::Document{{u"$match"_s, store::Document{{kind, u"class"_s}}}},
                      store::Document{{u"$group"_s, store::Document{{u"_id"_s, u"$status"_s},
                                                                    {u"n"_s, count}}}}}},
                 {u"teachers"_s,
                  store::Array{
                      store::Document{{u"$match"_s, store::Document{{kind, u"teacher"_s}}}},
                      store::Document{{u"$count"_s, u"n"_s}}}}}}},
    });
    StatusCounts counts;
    if (facets.empty())
        return counts;
    for (const store::Value &group : facets.front().get(u"classes"_s).as_array()) {
        const std::int64_t n = group.as_document().get(u"n"_s).as_int64();
        counts.classes += n;
        // Several groups can fall under one text, such as a missing status and a number, both
        // under "", so the counts are added.
        counts.by_status[group.as_document().text(u"_id"_s)] += n;
    }
    const store::Array teacher_count = facets.front().get(u"teachers"_s).as_array();
    // Without teachers $count sends no document and the number stays 0.
    if (!teacher_count.empty())
        counts.teachers = teacher_count.at(0).as_document().get(u"n"_s).as_int64();
    return counts;
}

// The server counts, and the join is done in memory by class id, which is the _id of both kinds of
// document in the reply.
std::vector<std::pair<QString, std::int64_t>>
ClassRepository::active_students_by_class(const QString &center_id) const
{
    const auto center = models::to_object_id(center_id);
    if (!center)
        return {};
    // The classes come with their codes, the enrollments as counts per class (documents with a
    // count "n" and no code), in one reply.
    const std::vector<store::Document> found = collection().aggregate({
        store::Document{
            {u"$match"_s,
             store::Document{{u"center_id"_s, *center},
                             {u"status"_s, store::Document{{u"$ne"_s, CLASS_FINISHED}}}}}},
        store::Document{{u"$project"_s, store::Document{{u"code"_s, 1}}}},
        store::Document{
            {u"$unionWith"_s,
             store::Document{
                 {u"coll"_s, u"enrollments"_s},
                 {u"pipeline"_s,
                  store::Array{
                      store::Document{
                          {u"$match"_s, store::Document{{u"center_id"_s, *center},
                                                        {u"status"_s, ENROLLMENT_ACTIVE}}}},
                      store::Document{{u"$group"_s,
                                       store::Document{{u"_id"_s, u"$class_id"_s},
                                                       {u"n"_s, store::Document{{u"$sum"_s, 1}}}}}},
                  }}}}},
    });
    std::map<QString, QString> codes;
    std::map<QString, std::int64_t> counts;
    for (const store::Document &doc : found) {
        const QString id = id_text(doc.get(u"_id"_s));
        if (doc.contains(u"code"_s))
            codes[id] = doc.text(u"code"_s);
        else
            counts[id] += doc.get(u"n"_s).as_int64();
    }
    std::vector<std::pair<QString, std::int64_t>> rows;
    // Walking the classes, not the counts, keeps classes without students and drops counts that
    // belong to finished classes. With L9D holding 12 active enrollments and L10E none, the rows
    // are L9D 12 and L10E 0.
    for (const auto &[id, code] : codes) {
        const auto count = counts.find(id);
        rows.emplace_back(code, count == counts.end() ? 0 : count->second);
    }
    // This is plain text order, not the natural order of sort_code: L10E comes before L9D, as 1
    // sorts before 9. Classes that share a code stay separate rows, ordered by count.
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace vantora
