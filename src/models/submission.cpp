/*
 * Builds the stored form of a student's result on an item and reads its score back. The fields a
 * later mark may change come from submission_fields, which build_submission_doc also uses, so
 * first and later marks store them alike.
 */
#include "models/submission.h"

#include "models/base.h"
#include "utils/clean_text.h"

using namespace Qt::StringLiterals;

namespace vantora::models {

store::Document build_submission_doc(const QString &center_id, const SubmissionData &data,
                                     const QString &marked_by)
{
    store::Document doc = base_fields(center_id);
    doc.set(u"assignment_id"_s, to_object_id(data.assignment_id));
    doc.set(u"class_id"_s, to_object_id(data.class_id));
    doc.set(u"student_id"_s, to_object_id(data.student_id));
    const store::Document fields = submission_fields(data, marked_by);
    for (std::size_t i = 0; i < fields.size(); ++i)
        doc.set(fields.key_at(i), fields.value_at(i));
    // Set only here: submission_fields has no revision, so saving its fields does not put the
    // counter back to 1.
    doc.set(u"revision"_s, std::int64_t{1});
    return doc;
}

store::Document submission_fields(const SubmissionData &data, const QString &marked_by)
{
    // A missing day or score still gets its key, so a later mark without a score replaces the
    // earlier one. The test is whether a score is present, not its value: 0 is stored as a score.
    return {
        {u"status"_s, data.status},
        {u"submitted_on"_s, data.submitted_on.isValid()
                                ? std::optional(store::Date(data.submitted_on))
                                : std::optional<store::Date>()},
        {u"score"_s, data.score ? store::Value(*data.score) : store::Value()},
        {u"comment"_s, clean_text(data.comment)},
        {u"marked_by"_s, to_object_id(marked_by)},
    };
}

std::optional<double> score_of(const store::Document &submission)
{
    const store::Value score = submission.get(u"score"_s);
    // Tested first so that a missing score is not mistaken for a mark of 0.
    if (!score.is_number())
        return std::nullopt;
    return score.as_double();
}

} // namespace vantora::models
