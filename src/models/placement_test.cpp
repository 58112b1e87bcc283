/*
 * Converts placement tests between their structs and stored documents, in two steps that match a
 * test's life. The schedule keys are written when the test is made or moved, and the result keys
 * once it has been taken. The two sets share no key, so writing one leaves the values of the other
 * alone.
 */
#include "models/placement_test.h"

#include "models/base.h"
#include "utils/clean_text.h"

using namespace Qt::StringLiterals;

namespace vantora::models {

const QList<StatusOption> PLACEMENT_TEST_STATUSES = {
    {TEST_SCHEDULED, u"Đã xếp lịch"_s},
    {TEST_DONE, u"Đã test"_s},
    {TEST_ABSENT, u"Vắng"_s},
    {TEST_CANCELLED, u"Đã hủy"_s},
};

store::Document placement_schedule_fields(const PlacementTestData &data)
{
    // Status is left out on purpose of this set: build_placement_test_doc adds it for a new test
    // only.
    return {
        {u"lead_id"_s, to_object_id(data.lead_id)},
        {u"student_id"_s, to_object_id(data.student_id)},
        {u"scheduled_at"_s, store::DateTime::from_qdatetime(data.scheduled_at)},
        {u"subject"_s, clean_text(data.subject)},
        {u"examiner_id"_s, to_object_id(data.examiner_id)},
    };
}

store::Document build_placement_test_doc(const QString &center_id, const PlacementTestData &data)
{
    store::Document doc = base_fields(center_id);
    const store::Document fields = placement_schedule_fields(data);
    for (std::size_t i = 0; i < fields.size(); ++i)
        doc.set(fields.key_at(i), fields.value_at(i));
    // Result keys start out empty, so placement_scores gives an empty list for a test not yet
    // taken.
    doc.set(u"status"_s, TEST_SCHEDULED);
    doc.set(u"scores"_s, store::Array{});
    doc.set(u"level"_s, QString());
    doc.set(u"suggested_class_id"_s, store::Null{});
    doc.set(u"comment"_s, QString());
    return doc;
}

store::Document placement_result_fields(const PlacementResult &result)
{
    store::Array scores;
    // Marks are stored as given, so the 0 to max range must hold before this call.
    for (const SkillScore &score : result.scores)
        scores.push_back(store::Document{{u"skill"_s, clean_text(score.skill)},
                                         {u"score"_s, score.score},
                                         {u"max"_s, score.max}});
    // The status goes with the scores in one set of fields, so a stored result also marks the test
    // done.
    return {
        {u"status"_s, TEST_DONE},
        {u"scores"_s, scores},
        {u"level"_s, clean_text(result.level)},
        {u"suggested_class_id"_s, to_object_id(result.suggested_class_id)},
        {u"comment"_s, clean_text(result.comment)},
    };
}

QList<SkillScore> placement_scores(const store::Document &test)
{
    QList<SkillScore> scores;
    // Keeps the stored order, so the skills come back as the examiner listed them.
    for (const store::Value &value : test.get(u"scores"_s).as_array()) {
        const store::Document &entry = value.as_document();
        scores.append({entry.text(u"skill"_s), entry.get(u"score"_s).as_double(),
                       entry.get(u"max"_s).as_double()});
    }
    return scores;
}

} // namespace vantora::models
