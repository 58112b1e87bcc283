#pragma once

#include "models/cash_entry.h"
#include "repositories/cash_entry_repository.h"
#include "repositories/finance_figures.h"
#include "repositories/student_repository.h"
#include "repositories/user_repository.h"
#include "services/actor.h"
#include "services/audit_service.h"
#include "utils/period.h"
#include "utils/result.h"

#include <QDate>
#include <QString>

#include <vector>

namespace vantora {

// A line of the cash book as the finance page shows it.
struct CashBookRow
{
    CashBookLine line;
    QString source;      // "Phiếu thu PT000012", "Phiếu lương 11/2026", "Thu chi"
    QString description; // what the line is for
    bool can_void = false;
};

struct CashBook
{
    Period period;
    std::vector<CashBookRow> rows; // by day and time
    PeriodTotals totals;
};

// An entry as typed on the add dialog.
struct CashEntryInput
{
    QString kind; // "income" or "expense"
    QString category;
    QString amount;
    QDate date;
    QString description;
    QString method = models::METHOD_CASH;
    // The entry's id, chosen before the first try and passed again with a retry of the same
    // entry, which then finds the entry that try wrote; empty: a new one.
    QString id = {};

    friend bool operator==(const CashEntryInput &, const CashEntryInput &) = default;
};

// "Thu" or "Chi".
QString cash_kind_label(const QString &kind);
// "Tiền mặt", "Chuyển khoản" or empty.
QString payment_method_label(const QString &method);

// The cash book: the center's manual entries, receipts and paid payslips of a period read
// together. Center administrators and accountants do everything; staff granted "finance"
// read and record entries but cannot void one.
class CashBookService
{
public:
    // Three round trips whatever the number of lines: the three sources in one aggregation,
    // then the students' and teachers' names.
    ResultWith<CashBook> cash_book(const Period &period, const Actor &actor) const;
    Result add_entry(const CashEntryInput &input, const Actor &actor);
    // A manual entry only; it stays, marked void with the reason.
    Result void_entry(const QString &entry_id, const QString &reason, const Actor &actor);
    Result export_book(const Period &period, const QString &path, const Actor &actor) const;

    static bool can_read(const Actor &actor);
    static bool can_void(const Actor &actor);

private:
    FinanceFigures figures_;
    CashEntryRepository entries_;
    StudentRepository students_;
    UserRepository users_;
    AuditService audit_;
};

} // namespace vantora
