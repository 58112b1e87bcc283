#pragma once

#include "store/date_time.h"
#include "store/document.h"
#include "utils/period.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace vantora {

// One line of the cash book, whichever source it comes from.
struct CashBookLine
{
    enum class Source { entry, receipt, payslip, staff_payslip };

    Source source = Source::entry;
    QString id;
    QString kind; // "income" or "expense"
    QString category;
    std::int64_t amount = 0;
    QDate date;          // the local calendar day
    store::DateTime at;  // when, for ordering within a day (an entry: its creation)
    QString description; // an entry's own text
    QString method;      // "cash", "transfer" or empty
    QString reference;   // a receipt's number, a payslip's month
    QString person_id;   // a receipt's student, a payslip's teacher, a staff payslip's record
};

// Income and expense of a period, in total and by category.
struct PeriodTotals
{
    std::int64_t income = 0;
    std::int64_t expense = 0;
    std::map<QString, std::int64_t> income_by_category;
    std::map<QString, std::int64_t> expense_by_category;

    std::int64_t balance() const { return income - expense; }
};

// The money of a center over a period, read from the four sources together: valid manual
// entries (cash_entries), valid receipts (income "Học phí"), paid payslips (expense "Lương
// giáo viên") and paid staff payslips (expense "Lương nhân viên"). Nothing here is stored a second
// time; the cash book, the dashboard and the reports all read through this class, with the same
// local calendar days.
class FinanceFigures
{
public:
    // The period's lines, by day and time: one aggregation. Records whose money is no whole
    // amount in range (written by another tool) are left out, their ids added to `skipped`.
    std::vector<CashBookLine> cash_book(const QString &center_id, const Period &period,
                                        QStringList *skipped = nullptr) const;
    // The totals of each period, in their order: one aggregation whatever the number of periods
    // and documents.
    std::vector<PeriodTotals> totals_in_each(const QString &center_id,
                                             const std::vector<Period> &periods) const;
    PeriodTotals totals(const QString &center_id, const Period &period) const;

    // The days of one book: "cash", "transfer", or empty for the lines of neither (paid before
    // payslips recorded how).
    struct MethodSpan
    {
        QString method;
        Period days; // an invalid period counts nothing
    };
    // Income minus expense of each span: one aggregation whatever the number of spans.
    std::vector<std::int64_t> balance_in_each(const QString &center_id,
                                              const std::vector<MethodSpan> &spans) const;

    // The ids of the period's records whose money is no whole amount in range, which every
    // total above leaves out: one aggregation.
    QStringList invalid_money_in(const QString &center_id, const Period &period) const;

private:
    // Which records the sources give by their money: those sums may count (as every sum must),
    // all of them, or those no sum counts.
    enum class Money { valid, any, invalid };
    static store::Array sources_pipeline(const store::ObjectId &center, const Period &period,
                                         Money money = Money::valid);
};

} // namespace vantora
