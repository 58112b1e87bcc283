#pragma once

#include "repositories/base_repository.h"

namespace vantora {

class SubmissionRepository : public BaseRepository
{
public:
    SubmissionRepository()
        : BaseRepository(QStringLiteral("submissions"))
    {}

    static const QString REVISION;

    std::vector<store::Document> find_by_assignment(const QString &assignment_id) const;
    // The marks of all the given items in one query.
    std::vector<store::Document> find_by_assignments(const QStringList &assignment_ids) const;
    // Every mark of the class, only what its items' counts need: one query.
    std::vector<store::Document> find_statuses_by_class(const QString &class_id) const;
    bool any_for_assignment(const QString &assignment_id) const;
    // Deletes the mark unless another writer moved its revision since `seen` was read.
    bool delete_at_revision(const QString &submission_id, std::int64_t seen) const;
};

} // namespace vantora
