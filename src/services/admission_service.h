#pragma once

#include "models/lead.h"
#include "models/student.h"
#include "repositories/class_repository.h"
#include "repositories/lead_repository.h"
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

// What the leads list asks for; the page is counted from 1.
struct LeadQuery
{
    QString search;
    QString status;
    QString source;
    QString consultant_id;
    bool contact_due = false; // "Cần liên hệ"
    int page = 1;
};

struct LeadRow
{
    store::Document lead;
    QString consultant_name;
    QString trial_class_code;
};

struct LeadPage
{
    std::vector<LeadRow> rows;
    std::int64_t total = 0;
    int page = 1;
    int page_count = 1;
};

struct LeadNote
{
    QDateTime at; // local time
    QString author;
    QString text;
};

// A lead with what the dialog shows beside its fields; the revision its save is checked against.
struct LeadDetails
{
    store::Document lead;
    std::int64_t revision = 0;
    std::vector<LeadNote> notes; // oldest first
    QString consultant_name;
    QString trial_class_code;
};

// A lead's state change: lost needs its reason.
struct LeadStatusChange
{
    QString status;
    QString lost_reason;
};

// "Chuyển thành học sinh": the student as the dialog holds it, the optional class, and the new
// student's id chosen once by the dialog so that a retry finds its own write.
struct LeadConversion
{
    models::StudentData student;
    QString class_id; // empty: no class yet
    QString student_id;
};

struct ConversionOutcome
{
    QString student_id;
    QString code;
    bool enrolled = false; // in the chosen class
};

// A lead coming to a class on trial, as the class's roster shows it.
struct TrialGuest
{
    QString lead_id;
    QString full_name;
    QString parent_phone;
    QDate day;
};

// A period's admissions figures.
struct AdmissionFigures
{
    LeadFigures counts;
    QDate first;
    QDate last;
    double conversion_rate = 0; // enrolled of new, 0..1
    std::optional<double> median_days;
};

// What the dashboard shows of admissions.
struct AdmissionsToday
{
    std::vector<store::Document> due; // "Cần liên hệ hôm nay", earliest first, the first 50
    std::int64_t due_total = 0;
    std::int64_t new_this_month = 0;
};

// Leads ("Hồ sơ tuyển sinh") of a center: center administrators and staff granted `admissions`
// do everything; nobody else sees any. Another center's lead is "not found".
class AdmissionService
{
public:
    static constexpr int PAGE_SIZE = 100;
    static constexpr int DUE_SHOWN = 50;
    static const QString NOT_FOUND;
    static const QString CHANGED_ELSEWHERE;
    static const QString CONVERTED_ELSEWHERE;

    static bool can_manage(const Actor &actor);
    static std::optional<QString> validate(const models::LeadData &data);
    // The student dialog's values taken from the lead, nothing typed twice.
    static models::StudentData student_data_for(const store::Document &lead);
    // "Trạng thái: {old} → {new}", the note every change of state leaves.
    static QString status_note(const QString &old_status, const QString &new_status);

    // The question to ask before saving when another lead or a student of the center has the
    // same phone; nothing when none has.
    std::optional<QString> duplicate_phone_question(const QString &phone, const QString &lead_id,
                                                    const Actor &actor) const;

    // `lead_id` may be chosen beforehand (a retry then finds its own write); the value is the id.
    ResultWith<QString> create_lead(const models::LeadData &data, const Actor &actor,
                                    const QString &lead_id = {});
    // Refused when another installation changed the lead since `revision` was read.
    Result update_lead(const QString &lead_id, const models::LeadData &data, std::int64_t revision,
                       const Actor &actor);
    Result change_status(const QString &lead_id, const LeadStatusChange &change,
                         std::int64_t revision, const Actor &actor);
    Result add_note(const QString &lead_id, const QString &text, const Actor &actor);
    // The trial lesson: a class of the center and a day; a lead not yet on trial moves to it.
    Result set_trial(const QString &lead_id, const QString &class_id, const QDate &day,
                     std::int64_t revision, const Actor &actor);
    // The lead becomes the student (and, with a class, its enrollment under the class's
    // capacity); two installations converting it at once make one student.
    ResultWith<ConversionOutcome> convert_to_student(const QString &lead_id,
                                                     const LeadConversion &conversion,
                                                     const Actor &actor);

    // Three round trips at most whatever the number of leads.
    LeadPage list_leads(const LeadQuery &query, const Actor &actor) const;
    ResultWith<LeadDetails> get_lead(const QString &lead_id, const Actor &actor) const;
    // Open leads to call today or earlier (the server's day), earliest first.
    std::vector<store::Document> contact_due(const Actor &actor) const;
    // The calls due today and the month's new leads, by the server's day; nothing for those
    // without the right.
    AdmissionsToday today(const Actor &actor) const;
    // The leads that came in from first to last (both included), in one aggregation.
    ResultWith<AdmissionFigures> figures(const QDate &first, const QDate &last,
                                         const Actor &actor) const;
    // The accounts that may follow a lead: the center's administrators and staff, by name.
    std::vector<store::Document> consultants(const Actor &actor) const;
    // The leads coming to the class on trial from the day on.
    std::vector<TrialGuest> trial_guests(const QString &class_id, const QDate &from,
                                         const Actor &actor) const;

private:
    std::optional<store::Document> _find_own(const QString &lead_id, const Actor &actor) const;
    std::optional<QString> _check_consultant(const QString &consultant_id,
                                             const Actor &actor) const;
    void _audit(const Actor &actor, const QString &action, const QString &lead_id);

    LeadRepository leads_;
    StudentRepository students_;
    ClassRepository classes_;
    UserRepository users_;
    AuditService audit_;
};

} // namespace vantora
