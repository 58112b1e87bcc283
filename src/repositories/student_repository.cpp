/*
 * Finds a center's students for lists, computes its monthly student figures and maintains the
 * stored name keys and code numbers. The paged and the full list share one query builder and one
 * sort, so the same filter gives the same students in the same order. The figures come from a
 * single aggregation whose facets are built by name and read back by the same names.
 */
#include "repositories/student_repository.h"

#include "models/base.h"
#include "models/student.h"
#include "utils/clean_text.h"
#include "utils/literal_pattern.h"
#include "utils/text_order.h"

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

constexpr int MONTHS = 12;

// The upper bound is excluded, so a month is given by its first day and the first day of the next:
// 1 February to 1 March covers February in leap years too.
store::Document day_range(const QDate &first, const QDate &after_last)
{
    return {{u"$gte"_s, store::Date(first)}, {u"$lt"_s, store::Date(after_last)}};
}

store::Array count_matching(const store::Document &match)
{
    return {store::Document{{u"$match"_s, match}}, store::Document{{u"$count"_s, u"n"_s}}};
}

// A $count stage emits no document when nothing matched, so an empty facet means zero.
std::int64_t facet_count(const store::Document &facets, const QString &key)
{
    const store::Array counted = facets.get(key).as_array();
    return counted.empty() ? 0 : counted.at(0).as_document().get(u"n"_s).as_int64();
}

} // namespace

// The code orders students who share a name, so their order stays steady from one page to the
// next.
const store::Document StudentRepository::LIST_SORT{{u"sort_name"_s, 1}, {u"code"_s, 1}};

// The phones are matched by digits when the text yields a digit pattern, otherwise by the same
// text pattern as the name and code. The clauses are alternatives and belong under "$or".
store::Array StudentRepository::search_clauses(const QString &search)
{
    const store::Document text{{u"$regex"_s, case_insensitive_pattern(search)}};
    const auto digits = phone_digits_pattern(search);
    const store::Document phone = digits ? store::Document{{u"$regex"_s, *digits}} : text;
    return {store::Document{{u"full_name"_s, text}}, store::Document{{u"code"_s, text}},
            store::Document{{u"phone"_s, phone}}, store::Document{{u"parent_phone"_s, phone}}};
}

int StudentRepository::max_code_number(const QString &center_id) const
{
    // Codes have five digits, so the greatest code text is the greatest number. A stored array
    // would match through its elements and sort by its greatest one, so arrays are left out.
    const std::vector<store::Document> found = collection().find(
        {{u"center_id"_s, models::to_object_id(center_id)},
         {u"code"_s, store::Document{{u"$regex"_s, u"\\AHS[0-9]{5}\\z"_s},
                                     {u"$not"_s, store::Document{{u"$type"_s, u"array"_s}}}}}},
        {.sort = {{u"code"_s, -1}}, .skip = 0, .limit = 1, .projection = {{u"code"_s, 1}}});
    if (found.empty())
        return 0;
    // With HS00009 and HS00120 stored, the descending text sort puts HS00120 first and the result
    // is 120.
    return models::student_code_number(found.front().text(u"code"_s)).value_or(0);
}

// No center is given, so students of every center are covered. The filter asks for a missing
// sort_name, so a run that stops halfway leaves the rest to be found by the next one.
std::int64_t StudentRepository::fill_missing_sort_names() const
{
    const std::vector<store::Document> missing =
        collection().find({{u"sort_name"_s, store::Document{{u"$exists"_s, false}}}},
                          {.sort = {}, .skip = 0, .limit = 0, .projection = {{u"full_name"_s, 1}}});
    for (const store::Document &student : missing) {
        const QString name = student.text(u"full_name"_s);
        // Name and key are written in one update, so a student cannot end up with a new key beside
        // the old spelling.
        collection().update_one(
            *student.get(u"_id"_s).as_object_id(),
            {{u"full_name"_s, clean_text(name)}, {u"sort_name"_s, person_sort_key(name)}});
    }
    return std::int64_t(missing.size());
}

store::Document StudentRepository::list_query(const StudentListFilter &filter)
{
    store::Document query{{u"center_id"_s, models::to_object_id(filter.center_id)}};
    // A list that is present but empty still sets this condition, unlike nullopt, which leaves the
    // whole center in.
    if (filter.student_ids)
        query.set(u"_id"_s, in_ids(*filter.student_ids));
    if (!filter.status.isEmpty())
        query.set(u"status"_s, filter.status);
    // The search is tested after cleaning, so a text that cleans to nothing adds no condition.
    if (const QString search = clean_text(filter.search); !search.isEmpty())
        query.set(u"$or"_s, search_clauses(search));
    return query;
}

BaseRepository::Page StudentRepository::find_list_page(const StudentListFilter &filter,
                                                       std::int64_t skip, std::int64_t limit) const
{
    return find_page(list_query(filter), skip, limit, LIST_SORT);
}

std::vector<store::Document> StudentRepository::find_list(const StudentListFilter &filter) const
{
    store::FindOptions options;
    options.sort = LIST_SORT;
    return collection().find(list_query(filter), options);
}

// The active count goes by the status stored now, while the enrolled and left counts go by dates,
// whatever the status. For a day in December, next_month is 1 January of the next year, so the
// range holds across the year's end.
StudentRepository::MonthFigures StudentRepository::month_figures(const QString &center_id,
                                                                 const QDate &today) const
{
    const QDate month_start(today.year(), today.month(), 1);
    const QDate next_month = month_start.addMonths(1);
    store::Document facets{
        {u"active"_s, count_matching({{u"status"_s, u"active"_s}})},
        {u"enrolled"_s, count_matching({{u"enrolled_at"_s, day_range(month_start, next_month)}})},
        {u"left"_s, count_matching({{u"left_at"_s, day_range(month_start, next_month)}})},
    };
    // The test server, like older servers, has no date operators: one range per month instead.
    for (int month = 1; month <= MONTHS; ++month) {
        const QDate first(today.year(), month, 1);
        facets.set(u"m%1"_s.arg(month),
                   count_matching({{u"enrolled_at"_s, day_range(first, first.addMonths(1))}}));
    }
    const std::vector<store::Document> reply = collection().aggregate({
        store::Document{
            {u"$match"_s, store::Document{{u"center_id"_s, models::to_object_id(center_id)}}}},
        store::Document{{u"$facet"_s, facets}},
    });
    MonthFigures figures;
    // The twelve zeros are set before the early return, so callers can index every month even when
    // there is no reply.
    figures.enrolled_by_month.assign(MONTHS, 0);
    if (reply.empty())
        return figures;
    const store::Document &counts = reply.front();
    figures.active = facet_count(counts, u"active"_s);
    figures.enrolled_this_month = facet_count(counts, u"enrolled"_s);
    figures.left_this_month = facet_count(counts, u"left"_s);
    // Facets are named from m1 but the vector starts at 0: March is read from m3 into index 2.
    for (int month = 1; month <= MONTHS; ++month)
        figures.enrolled_by_month[month - 1] = facet_count(counts, u"m%1"_s.arg(month));
    return figures;
}

} // namespace vantora
