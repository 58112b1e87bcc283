#pragma once

#include "models/placement_test.h"
#include "repositories/center_repository.h"
#include "repositories/class_repository.h"
#include "repositories/enrollment_repository.h"
#include "repositories/lead_repository.h"
#include "repositories/placement_test_repository.h"
#include "repositories/student_repository.h"
#include "repositories/user_repository.h"
#include "services/actor.h"
#include "services/audit_service.h"
#include "store/document.h"
#include "utils/result.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantora {

// A test as the week's list and the result sheet show it.
struct PlacementTestRow
{
    store::Document test;
    QString person_name; // the lead's or the student's
    QString parent_phone;
    bool is_lead = true;
    QString examiner_name;
    QString suggested_class_code;
};

// An open class offered as the suggestion, with its seats left.
struct ClassChoice
{
    QString class_id;
    QString code;
    QString name;
    std::int64_t seats_left = 0;
    std::int64_t tuition_fee = 0;
    QString label; // "{code} – {name} (còn {k} chỗ)"
};

// What the result sheet prints.
struct PlacementSheet
{
    PlacementTestRow row;
    QList<models::SkillScore> scores;
    std::optional<ClassChoice> suggested;
};

// Placement tests of a center: center administrators and staff granted `tests` do everything;
// a teacher of the center may be the examiner. Another center's test is "not found".
class PlacementTestService
{
public:
    // How long a test keeps its examiner busy.
    static constexpr int TEST_MINUTES = 60;
    static const QString NOT_FOUND;

    static bool can_manage(const Actor &actor);

    // The value is the test's id; `test_id` may be chosen beforehand (a retry finds its write).
    ResultWith<QString> schedule_test(const models::PlacementTestData &data, const Actor &actor,
                                      const QString &test_id = {});
    // Scores from 0 to their max (above 0); the test becomes done and its lead, when new or
    // contacted, tested.
    Result record_result(const QString &test_id, const models::PlacementResult &result,
                         const Actor &actor);
    // "absent" or "cancelled", for a test not done yet.
    Result set_status(const QString &test_id, const QString &status, const Actor &actor);

    // The tests of the seven days from `monday`: two round trips whatever their number.
    std::vector<PlacementTestRow> week(const QDate &monday, const Actor &actor) const;
    ResultWith<PlacementSheet> sheet(const QString &test_id, const Actor &actor) const;
    // The active teachers of the center, by name: the examiners offered.
    std::vector<store::Document> examiners(const Actor &actor) const;
    // The center's earlier levels, offered as the level's choices.
    QStringList levels(const Actor &actor) const;
    // The center's classes that are not finished, by code, with their seats left.
    std::vector<ClassChoice> open_classes(const Actor &actor) const;

private:
    std::optional<store::Document> _find_own(const QString &test_id, const Actor &actor) const;
    std::optional<QString> _check_examiner(const models::PlacementTestData &data,
                                           const Actor &actor, const QString &test_id) const;
    // The person's name, or nothing when they are not the center's.
    std::optional<QString> _person_name(const models::PlacementTestData &data,
                                        const Actor &actor) const;
    std::vector<PlacementTestRow> _rows(std::vector<store::Document> tests) const;

    PlacementTestRepository tests_;
    CenterRepository centers_;
    LeadRepository leads_;
    StudentRepository students_;
    UserRepository users_;
    ClassRepository classes_;
    EnrollmentRepository enrollments_;
    AuditService audit_;
};

} // namespace vantora
