#pragma once

#include "repositories/base_repository.h"

#include <QDate>

namespace vantora {

// Which of a center's students a list shows.
struct StudentListFilter
{
    QString center_id;
    // Matched as search_clauses says.
    QString search;
    QString status; // empty: every status
    // Only these students (a teacher's); nullopt: the whole center.
    std::optional<QStringList> student_ids;
};

class StudentRepository : public BaseRepository
{
public:
    StudentRepository()
        : BaseRepository(QStringLiteral("students"))
    {}

    // The highest number among the center's "HS" codes; 0 when it has none.
    int max_code_number(const QString &center_id) const;
    // Sorted by name, then code: the page and the number of all matches in one round trip.
    Page find_list_page(const StudentListFilter &filter, std::int64_t skip,
                        std::int64_t limit) const;
    // Every match in the same order, in one query.
    std::vector<store::Document> find_list(const StudentListFilter &filter) const;
    // The center's active students, those enrolled and those who left within the month, and
    // the students enrolled in each month of the year (months 1 to 12): one aggregation.
    struct MonthFigures
    {
        std::int64_t active = 0;
        std::int64_t enrolled_this_month = 0;
        std::int64_t left_this_month = 0;
        std::vector<std::int64_t> enrolled_by_month; // 12 values
    };
    MonthFigures month_figures(const QString &center_id, const QDate &today) const;

    // Gives students stored before the name order existed their sort_name (their names
    // composed to NFC on the way), once: later starts find none to change. The number changed.
    std::int64_t fill_missing_sort_names() const;

    // What a search text matches, for a query's "$or": the name and code as staff type them
    // (no tone marks needed, either case), the phones also by their digits alone.
    static store::Array search_clauses(const QString &search);
    // The list's order: the Vietnamese order of the names, then the code.
    static const store::Document LIST_SORT;

private:
    static store::Document list_query(const StudentListFilter &filter);
};

} // namespace vantora
