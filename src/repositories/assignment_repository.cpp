/*
 * Finds assignments by class, period or due day, and puts a deleted one back. Each search checks
 * its ids or days first and answers with an empty list, without asking the server, when they
 * cannot be used. The searches for open items share two conditions, the open status and a
 * max_score above 0, which should change together.
 */
#include "repositories/assignment_repository.h"

#include "models/base.h"
#include "utils/study_constants.h"

using namespace Qt::StringLiterals;

namespace vantora {

const QString AssignmentRepository::REVISION = u"revision"_s;

std::vector<store::Document> AssignmentRepository::find_by_class(const QString &class_id) const
{
    const auto id = models::to_object_id(class_id);
    if (!id)
        return {};
    store::FindOptions options;
    // created_at orders the items given on the same day.
    options.sort = {{u"assigned_on"_s, -1}, {u"created_at"_s, -1}};
    return collection().find({{u"class_id"_s, *id}}, options);
}

std::vector<store::Document> AssignmentRepository::find_for_period(const QString &class_id,
                                                                   const Period &period) const
{
    const auto id = models::to_object_id(class_id);
    if (!id || !period.is_valid())
        return {};
    store::FindOptions options;
    options.sort = {{u"assigned_on"_s, 1}, {u"created_at"_s, 1}};
    // Either day is enough: an item given in one month and due in the next is found for both.
    return collection().find(
        {{u"class_id"_s, *id},
         {u"$or"_s, store::Array{store::Document{{u"assigned_on"_s, period.day_filter()}},
                                 store::Document{{u"due_on"_s, period.day_filter()}}}}},
        options);
}

std::vector<store::Document> AssignmentRepository::find_open_given_by(const QStringList &class_ids,
                                                                      const QDate &day) const
{
    if (class_ids.isEmpty() || !day.isValid())
        return {};
    store::FindOptions options;
    options.sort = {{u"assigned_on"_s, 1}};
    // Ids that do not parse are dropped by in_ids; if none is left, the $in list is empty and
    // matches nothing. $gt also leaves out items with no max_score, and $lte keeps those given on
    // the day itself.
    return collection().find({{u"class_id"_s, in_ids(class_ids)},
                              {u"status"_s, ASSIGNMENT_OPEN},
                              {u"max_score"_s, store::Document{{u"$gt"_s, 0}}},
                              {u"assigned_on"_s, store::Document{{u"$lte"_s, store::Date(day)}}}},
                             options);
}

std::vector<store::Document> AssignmentRepository::find_open_past_due(const QString &center_id,
                                                                      const QDate &day) const
{
    const auto id = models::to_object_id(center_id);
    if (!id || !day.isValid())
        return {};
    // Strictly before: an item due on the day itself is not yet past due.
    const store::Document before{{u"$lt"_s, store::Date(day)}};
    store::FindOptions options;
    // The documents come back without status, days or max_score, so callers must not read those
    // from them.
    options.projection = {{u"class_id"_s, 1}};
    // The day an item was given counts only when it has no due day. For 10 May, an item due 9 May
    // matches, and so does one given 9 May with no due day; one given 1 May and due 20 May does
    // not.
    return collection().find(
        {{u"center_id"_s, *id},
         {u"status"_s, ASSIGNMENT_OPEN},
         {u"max_score"_s, store::Document{{u"$gt"_s, 0}}},
         {u"$or"_s, store::Array{store::Document{{u"due_on"_s, before}},
                                 store::Document{{u"due_on"_s, store::Value()},
                                                 {u"assigned_on"_s, before}}}}},
        options);
}

void AssignmentRepository::restore(const store::Document &assignment) const
{
    // Inserted with the _id it was read with, so submissions that hold it as assignment_id fit
    // again. If a document with that _id is still there, the insert fails and the error reaches
    // the caller.
    collection().insert_one(assignment);
}

} // namespace vantora
