#pragma once

#include "models/cash_entry.h"
#include "repositories/cash_entry_repository.h"
#include "repositories/cash_opening_repository.h"
#include "repositories/finance_figures.h"
#include "repositories/staff_record_repository.h"
#include "repositories/student_repository.h"
#include "repositories/user_repository.h"
#include "services/actor.h"
#include "services/audit_service.h"
#include "utils/period.h"
#include "utils/result.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <map>
#include <vector>

namespace vantora {

// A line of the cash book as the finance page shows it.
struct CashBookRow
{
    CashBookLine line;
    QString source;      // "Phiếu thu PT000012", "Phiếu lương 11/2026", "Thu chi"
    QString description; // what the line is for
    bool can_void = false;
    std::int64_t balance = 0; // the book's balance after this line
};

// The starting balance of one book as stored; not set: 0 from the first movement.
struct CashOpening
{
    QString method;
    bool set = false;
    std::int64_t amount = 0;
    QDate as_of;
    std::int64_t revision = 0;
};

// One book's movement over the period.
struct MethodFigures
{
    std::int64_t opening = 0;
    std::int64_t income = 0;
    std::int64_t expense = 0;

    std::int64_t closing() const { return opening + income - expense; }
};

struct CashBook
{
    Period period;
    QString method;                // the book shown: "cash", "transfer", empty for both
    std::vector<CashBookRow> rows; // by day and time
    PeriodTotals totals;
    std::int64_t opening = 0;
    // Each book of the period, shown or not: "cash", "transfer", and under an empty key the
    // lines of neither (payslips paid before they recorded how), when there are any.
    std::map<QString, MethodFigures> by_method;
    std::vector<CashOpening> openings; // cash, then transfer

    std::int64_t closing() const { return opening + totals.balance(); }
};

// A drawer count: the cash counted against the cash book's balance at the end of the day.
struct DrawerCount
{
    QDate day;
    std::int64_t book = 0;
    std::int64_t counted = 0;

    std::int64_t difference() const { return counted - book; }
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
// A book's name: "Tiền mặt", "Chuyển khoản", or "Chưa ghi hình thức" for the lines of neither.
QString book_label(const QString &method);

// The cash book: the center's manual entries, receipts and paid payslips of a period read
// together. Center administrators and accountants do everything; staff granted "finance"
// read and record entries but cannot void one.
class CashBookService
{
public:
    // Two round trips whatever the number of lines: the three sources and the books' openings,
    // then the students' and teachers' names with what moved before the period.
    // method: the book, "cash" or "transfer"; empty: both together.
    ResultWith<CashBook> cash_book(const Period &period, const Actor &actor,
                                   const QString &method = {}) const;
    // A book's starting balance from its day. `shown`: the opening the screen showed, so that
    // another installation's change is not overwritten unseen.
    Result set_opening(const QString &method, const QString &amount, const QDate &as_of,
                       const CashOpening &shown, const Actor &actor);
    // The cash book's balance at the end of the day against what was counted.
    ResultWith<DrawerCount> count_drawer(const QDate &day, const QString &counted,
                                         const Actor &actor) const;
    // The difference of the count as shown recorded as an entry "Chênh lệch kiểm quỹ", only
    // while the book's balance is still the one counted against.
    Result record_count_difference(const DrawerCount &count, const Actor &actor);
    Result add_entry(const CashEntryInput &input, const Actor &actor);
    // A manual entry only; it stays, marked void with the reason.
    Result void_entry(const QString &entry_id, const QString &reason, const Actor &actor);
    Result export_book(const Period &period, const QString &path, const Actor &actor,
                       const QString &method = {}) const;

    static bool can_read(const Actor &actor);
    static bool can_void(const Actor &actor);
    // Center administrators and accountants.
    static bool can_set_opening(const Actor &actor) { return can_void(actor); }

private:
    std::vector<CashOpening> openings(const QString &center_id) const;
    // The balance of each book at the start of the day: its opening plus or minus what moved
    // between the opening's day and this one; under the empty key the lines of neither book.
    std::map<QString, std::int64_t> balances_at(const QString &center_id, const QDate &day,
                                                const std::vector<CashOpening> &openings) const;

    FinanceFigures figures_;
    CashEntryRepository entries_;
    CashOpeningRepository openings_;
    StudentRepository students_;
    UserRepository users_;
    StaffRecordRepository staff_records_;
    AuditService audit_;
};

} // namespace vantora
