#pragma once

#include "repositories/base_repository.h"

#include <QDate>

namespace vantora {

// Which of a center's students a list shows.
struct StudentListFilter
{
    QString center_id;
    // Literal, either case; matched against name, code, phone and parent's phone.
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

private:
    static store::Document list_query(const StudentListFilter &filter);
};

} // namespace vantora
