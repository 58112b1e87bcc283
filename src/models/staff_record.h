#pragma once

#include "store/document.h"
#include "utils/study_constants.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace vantora::models {

inline const QString STAFF_WORKING = QStringLiteral("working");
inline const QString STAFF_LEFT = QStringLiteral("left");
inline const QString CONTRACT_HOURLY = QStringLiteral("hourly");

extern const QList<StatusOption> STAFF_CONTRACTS; // full_time, part_time, hourly, collaborator
extern const QList<StatusOption> STAFF_STATUSES;  // working, left

// What the administrator types about a person working at the center; the service keeps the
// center and the state.
struct StaffRecordData
{
    QString user_id; // the account, empty for people without one
    QString full_name;
    QString position;
    QString phone;
    QString email;
    QString id_number;
    std::optional<QDate> date_of_birth;
    QString address;
    QDate start_on;
    std::optional<QDate> end_on;
    QString contract = QStringLiteral("full_time");
    std::int64_t base_salary = 0; // đồng a month; for hourly contracts the rate of an hour
    QString bank_bin;
    QString bank_account;
    QString note;
};

// The editable keys from user_id to note in the stored order, texts cleaned.
store::Document staff_record_fields(const StaffRecordData &data);
// A new record, "working", at revision 1.
store::Document build_staff_record_doc(const QString &center_id, const StaffRecordData &data,
                                       const QDateTime &at);
StaffRecordData staff_record_data(const store::Document &record);
// Marked left, or its end day is before `today` (the server's): the status the list shows.
QString shown_staff_status(const store::Document &record, const QDate &today);

// A staff payslip's figures as stored: `hours` in hours (12.5), the money in đồng.
store::Document staff_pay_fields(std::int64_t base, std::int64_t hour_hundredths,
                                 std::int64_t allowance, std::int64_t bonus, std::int64_t deduction,
                                 const QString &note);
// A draft payslip of the month at revision 1: paid_at and paid_by null until paid.
store::Document build_staff_payslip_doc(const QString &center_id, const QString &staff_id,
                                        const QString &month, const store::Document &pay_fields,
                                        const QDateTime &at);

} // namespace vantora::models
