/*
 * Turns the values of a piece of class work into the document the store keeps, and reads its
 * maximum score back. A new item gets its class, files, author and open status here, while
 * everything editable comes from assignment_fields, so a new item and a later change write those
 * keys in the same form.
 */
#include "models/assignment.h"

#include "models/base.h"
#include "utils/clean_text.h"
#include "utils/study_constants.h"

using namespace Qt::StringLiterals;

namespace vantora::models {

double default_weight(const QString &kind)
{
    return kind == ASSIGNMENT_TEST ? 2 : 1;
}

store::Document build_assignment_doc(const QString &center_id, const AssignmentData &data,
                                     const QString &created_by)
{
    store::Document doc = base_fields(center_id);
    store::Array attachments;
    for (const QString &file_id : data.attachments)
        attachments.push_back(to_object_id(file_id));
    doc.set(u"class_id"_s, to_object_id(data.class_id));
    const store::Document fields = assignment_fields(data);
    for (std::size_t i = 0; i < fields.size(); ++i)
        doc.set(fields.key_at(i), fields.value_at(i));
    doc.set(u"attachments"_s, attachments);
    doc.set(u"created_by"_s, to_object_id(created_by));
    doc.set(u"status"_s, ASSIGNMENT_OPEN);
    return doc;
}

store::Document assignment_fields(const AssignmentData &data)
{
    // A missing due day or maximum score is still listed, with an empty value, so a change can
    // clear what was stored before.
    return {
        {u"kind"_s, data.kind},
        {u"title"_s, clean_text(data.title)},
        {u"description"_s, clean_text(data.description)},
        {u"assigned_on"_s, store::Date(data.assigned_on)},
        {u"due_on"_s, data.due_on.isValid() ? std::optional(store::Date(data.due_on))
                                            : std::optional<store::Date>()},
        {u"max_score"_s, data.max_score ? store::Value(*data.max_score) : store::Value()},
        {u"weight"_s, data.weight},
    };
}

std::optional<double> max_score_of(const store::Document &assignment)
{
    const store::Value max = assignment.get(u"max_score"_s);
    // The negated test also turns away NaN, which compares false with everything. A stored 0 or -5
    // gives none, 10 gives 10.0, so a caller may divide by the result.
    if (!max.is_number() || !(max.as_double() > 0))
        return std::nullopt;
    return max.as_double();
}

} // namespace vantora::models
