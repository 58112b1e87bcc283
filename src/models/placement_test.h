#pragma once

#include "store/document.h"
#include "utils/study_constants.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vantora::models {

inline const QString TEST_SCHEDULED = QStringLiteral("scheduled");
inline const QString TEST_DONE = QStringLiteral("done");
inline const QString TEST_ABSENT = QStringLiteral("absent");
inline const QString TEST_CANCELLED = QStringLiteral("cancelled");

extern const QList<StatusOption> PLACEMENT_TEST_STATUSES;

// One skill's mark: 0 to max, at most two decimals.
struct SkillScore
{
    QString skill;
    double score = 0;
    double max = 10;
};

// Who sits the test, when, in what, before whom. Exactly one of lead_id and student_id.
struct PlacementTestData
{
    QString lead_id;
    QString student_id;
    QDateTime scheduled_at;
    QString subject;
    QString examiner_id; // empty: nobody yet
};

// What the examiner writes afterwards.
struct PlacementResult
{
    QList<SkillScore> scores;
    QString level;
    QString suggested_class_id; // empty: none
    QString comment;
};

// A new test, "scheduled", without scores.
store::Document build_placement_test_doc(const QString &center_id, const PlacementTestData &data);
// The keys the schedule changes.
store::Document placement_schedule_fields(const PlacementTestData &data);
// The keys a result sets, with the status "done".
store::Document placement_result_fields(const PlacementResult &result);
QList<SkillScore> placement_scores(const store::Document &test);

} // namespace vantora::models
