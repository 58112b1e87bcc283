#include "repositories/student_repository.h"

#include "models/base.h"
#include "models/student.h"
#include "utils/literal_pattern.h"

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

const store::Document LIST_SORT{{u"full_name"_s, 1}, {u"code"_s, 1}};
constexpr int MONTHS = 12;

store::Document day_range(const QDate &first, const QDate &after_last)
{
    return {{u"$gte"_s, store::Date(first)}, {u"$lt"_s, store::Date(after_last)}};
}

store::Array count_matching(const store::Document &match)
{
    return {store::Document{{u"$match"_s, match}}, store::Document{{u"$count"_s, u"n"_s}}};
}

std::int64_t facet_count(const store::Document &facets, const QString &key)
{
    const store::Array counted = facets.get(key).as_array();
    return counted.empty() ? 0 : counted.at(0).as_document().get(u"n"_s).as_int64();
}

} // namespace

int StudentRepository::max_code_number(const QString &center_id) const
{
    // Codes have five digits, so the greatest code text is the greatest number.
    const std::vector<store::Document> found = collection().find(
        {{u"center_id"_s, models::to_object_id(center_id)},
         {u"code"_s, store::Document{{u"$regex"_s, u"^HS[0-9]{5}$"_s}}}},
        {.sort = {{u"code"_s, -1}}, .skip = 0, .limit = 1, .projection = {{u"code"_s, 1}}});
    if (found.empty())
        return 0;
    return models::student_code_number(found.front().text(u"code"_s)).value_or(0);
}

store::Document StudentRepository::list_query(const StudentListFilter &filter)
{
    store::Document query{{u"center_id"_s, models::to_object_id(filter.center_id)}};
    if (filter.student_ids)
        query.set(u"_id"_s, in_ids(*filter.student_ids));
    if (!filter.status.isEmpty())
        query.set(u"status"_s, filter.status);
    if (const QString search = filter.search.trimmed(); !search.isEmpty()) {
        const QString pattern = case_insensitive_pattern(search);
        store::Array any;
        for (const QString &key : {u"full_name"_s, u"code"_s, u"phone"_s, u"parent_phone"_s})
            any.push_back(store::Document{{key, store::Document{{u"$regex"_s, pattern}}}});
        query.set(u"$or"_s, any);
    }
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
    figures.enrolled_by_month.assign(MONTHS, 0);
    if (reply.empty())
        return figures;
    const store::Document &counts = reply.front();
    figures.active = facet_count(counts, u"active"_s);
    figures.enrolled_this_month = facet_count(counts, u"enrolled"_s);
    figures.left_this_month = facet_count(counts, u"left"_s);
    for (int month = 1; month <= MONTHS; ++month)
        figures.enrolled_by_month[month - 1] = facet_count(counts, u"m%1"_s.arg(month));
    return figures;
}

} // namespace vantora
