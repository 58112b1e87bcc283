#pragma once

#include "repositories/staff_record_repository.h"
#include "services/actor.h"
#include "services/audit_service.h"
#include "services/staff_pay_calculator.h"
#include "utils/result.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantora {

// One person's pay of a month as the tab shows it: computed from the record until closed, the
// stored payslip once closed.
struct StaffPayRow
{
    QString staff_id;
    QString full_name;
    QString position;
    QString contract;
    std::int64_t base_salary = 0; // the record's: a month's, or an hour's for hourly contracts
    int days_worked = 0;
    int month_days = 0;
    StaffPayAmounts amounts;
    QString note;
    QString payslip_id; // empty until closed
    QString status;     // empty (not closed), "draft" or "paid"
    QString method;
    std::optional<QDateTime> paid_at;
    std::int64_t revision = 0; // 0: nothing stored yet

    bool hourly() const;
    std::int64_t total() const { return amounts.total(); }
};

struct StaffPaySheet
{
    QString month;
    std::vector<StaffPayRow> rows; // by name
    std::int64_t total = 0;
};

// What the close dialog takes as typed; blank money is 0.
struct StaffPayInput
{
    QString hours; // hourly contracts
    QString allowance;
    QString bonus;
    QString deduction;
    QString note;
};

// Staff pay ("Lương nhân viên"): the center's administrator and the holders of `income`. A
// month is closed as a draft and then paid once; the paid payslip is the cash book's expense
// "Lương nhân viên" and never changes.
class StaffPayService
{
public:
    static bool can_pay(const Actor &actor);

    // Two round trips whatever the number of people.
    ResultWith<StaffPaySheet> month_sheet(const QString &month, const Actor &actor) const;
    ResultWith<StaffPayRow> get_row(const QString &staff_id, const QString &month,
                                    const Actor &actor) const;
    // Stores the draft (again), only while the stored payslip is at `seen` (0: none shown), so
    // that another installation's close is never overwritten unseen.
    Result close_month(const QString &staff_id, const QString &month, const StaffPayInput &input,
                       std::int64_t seen, const Actor &actor);
    // The draft at `seen` becomes paid at the server's time in the book of `method`.
    Result pay_month(const QString &staff_id, const QString &month, std::int64_t seen,
                     const QString &method, const Actor &actor);
    Result export_month(const QString &month, const QString &path, const Actor &actor) const;

private:
    std::optional<store::Document> _record(const QString &staff_id, const Actor &actor) const;
    static StaffPayRow _row(const store::Document &record, const Period &month,
                            const store::Document *payslip);

    StaffRecordRepository records_;
    StaffPayslipRepository payslips_;
    AuditService audit_;
};

} // namespace vantora
