#pragma once

#include "store/document.h"
#include "utils/study_constants.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace vantora::models {

inline const QString LEAD_NEW = QStringLiteral("new");
inline const QString LEAD_CONTACTED = QStringLiteral("contacted");
inline const QString LEAD_TESTED = QStringLiteral("tested");
inline const QString LEAD_TRIAL = QStringLiteral("trial");
inline const QString LEAD_ENROLLED = QStringLiteral("enrolled");
inline const QString LEAD_LOST = QStringLiteral("lost");

// In the order a lead moves through them; "lost" last.
extern const QList<StatusOption> LEAD_STATUSES;
extern const QList<StatusOption> LEAD_SOURCES;

// What a consultant types about a prospective student; the service keeps the state, the
// trial lesson, the student and the notes.
struct LeadData
{
    QString full_name;
    std::optional<QDate> date_of_birth;
    QString gender; // "male", "female" or ""
    QString grade;
    QString school;
    QString parent_name;
    QString parent_phone;
    QString email;
    QString address;
    QString source = QStringLiteral("phone");
    QString interest;
    QString consultant_id; // empty: nobody
    std::optional<QDate> next_contact_on;
};

// The editable keys from full_name to consultant_id in the stored order, texts cleaned
// (sort_name after full_name, for the order of people), and next_contact_on.
store::Document lead_fields(const LeadData &data);
// A new lead, stated "new", with no trial, no student, no notes and revision 0.
store::Document build_lead_doc(const QString &center_id, const LeadData &data, const QDateTime &at);
LeadData lead_data(const store::Document &lead);
// One entry of a lead's notes.
store::Document lead_note(const QDateTime &at, const QString &by, const QString &text);

} // namespace vantora::models
