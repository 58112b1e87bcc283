/*
 * Finds and deletes the marks kept in the submissions collection, by assignment or by class. The
 * methods that take a single id convert it first, and a text that is no object id ends the call
 * with an empty list or false before the server is asked.
 */
#include "repositories/submission_repository.h"

#include "models/base.h"

using namespace Qt::StringLiterals;

namespace vantora {

const QString SubmissionRepository::REVISION = u"revision"_s;

std::vector<store::Document>
SubmissionRepository::find_by_assignment(const QString &assignment_id) const
{
    const auto id = models::to_object_id(assignment_id);
    if (!id)
        return {};
    return collection().find({{u"assignment_id"_s, *id}});
}

std::vector<store::Document>
SubmissionRepository::find_by_assignments(const QStringList &assignment_ids) const
{
    if (assignment_ids.isEmpty())
        return {};
    return collection().find({{u"assignment_id"_s, in_ids(assignment_ids)}});
}

std::vector<store::Document>
SubmissionRepository::find_statuses_by_class(const QString &class_id) const
{
    const auto id = models::to_object_id(class_id);
    if (!id)
        return {};
    store::FindOptions options;
    options.projection = {
        {u"assignment_id"_s, 1}, {u"student_id"_s, 1}, {u"status"_s, 1}, {u"score"_s, 1}};
    return collection().find({{u"class_id"_s, *id}}, options);
}

bool SubmissionRepository::any_for_assignment(const QString &assignment_id) const
{
    const auto id = models::to_object_id(assignment_id);
    return id && find_one({{u"assignment_id"_s, *id}}).has_value();
}

bool SubmissionRepository::delete_at_revision(const QString &submission_id, std::int64_t seen) const
{
    const auto id = models::to_object_id(submission_id);
    // The revision is part of the filter, so check and delete are one operation: a mark that has
    // moved on since `seen` matches nothing, and the call returns false.
    return id && collection().delete_many({{u"_id"_s, *id}, {REVISION, seen}}) > 0;
}

} // namespace vantora
