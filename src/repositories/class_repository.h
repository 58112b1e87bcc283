#pragma once

#include "repositories/base_repository.h"

namespace vantora {

// Which of a center's classes a list shows; empty texts filter nothing.
struct ClassFilter
{
    QString center_id;
    QString teacher_id;
    QString status;
    bool unfinished_only = false; // with an empty status: every status but "finished"
    // Matched anywhere in the code, name or subject, whatever the letter case.
    QString search;
};

class ClassRepository : public BaseRepository
{
public:
    ClassRepository()
        : BaseRepository(QStringLiteral("classes"))
    {}

    // Gives classes stored before the natural code order existed their sort_code, once. The
    // number changed.
    std::int64_t fill_missing_sort_codes() const;
    // The classes of the center, in code order (natural: L9D before L10E).
    std::vector<store::Document> find_by_center(const QString &center_id,
                                                bool include_finished = true) const;
    // The classes a teacher teaches in the center, sorted by code.
    std::vector<store::Document> find_by_teacher(const QString &center_id,
                                                 const QString &teacher_id,
                                                 bool include_finished = true) const;
    // One page of the matching classes sorted by code, with the total: one aggregation.
    Page find_page_filtered(const ClassFilter &filter, std::int64_t skip, std::int64_t limit) const;
    // The center's classes that are not finished, sorted by code, without the excluded one.
    std::vector<store::Document> find_unfinished(const QString &center_id,
                                                 const QString &exclude_id = {}) const;
    // The unfinished classes of all the given teachers in the center, sorted by code: one query.
    std::vector<store::Document> find_unfinished_by_teachers(const QString &center_id,
                                                             const QStringList &teacher_ids) const;
    // The code is compared as stored: trimmed and upper-cased.
    bool code_exists(const QString &center_id, const QString &code,
                     const QString &exclude_id = {}) const;
    struct StatusCounts
    {
        std::int64_t classes = 0;                  // every class of the center, whatever its status
        std::map<QString, std::int64_t> by_status; // a status that is no text under ""
        std::int64_t teachers = 0;                 // its TEACHER accounts
    };
    // The center's classes and its TEACHER accounts in one aggregation (the accounts come in
    // through $unionWith).
    StatusCounts count_by_status_with_teachers(const QString &center_id) const;
    // The active enrollments of each of the center's classes that are not finished, by code
    // (classes without students included): one aggregation.
    std::vector<std::pair<QString, std::int64_t>>
    active_students_by_class(const QString &center_id) const;
};

} // namespace vantora
