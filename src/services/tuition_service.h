#pragma once

#include "models/receipt.h"
#include "repositories/class_repository.h"
#include "repositories/receipt_repository.h"
#include "repositories/student_repository.h"
#include "repositories/tuition_bill_repository.h"
#include "repositories/user_repository.h"
#include "services/actor.h"
#include "services/audit_service.h"
#include "store/document.h"
#include "utils/result.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace vantora {

// A bill as the month's list shows it.
struct BillRow
{
    store::Document bill;
    QString student_name;
    QString student_code;
    QString class_code;
    std::int64_t paid = 0;
    std::int64_t left = 0; // what is still owed; 0 for a cancelled bill
    // "Chưa thu", "Thu một phần", "Đã thu", "Đã hủy", or "Đang thu ở máy khác" while a receipt
    // of it is written and not yet confirmed
    QString state;
};

// A receipt as printed: everything a document needs, without further queries.
struct ReceiptRecord
{
    struct Line
    {
        QString bill_id;
        QString class_code;
        QString class_name;
        QString month; // "YYYY-MM"
        std::int64_t amount = 0;
    };
    QString id;
    QString number;
    QDateTime paid_at; // UTC
    QString student_id;
    QString student_name;
    QString student_code;
    QString payer_name;
    QString method; // "cash" or "transfer"
    QList<Line> lines;
    std::int64_t total = 0;
    QString note;
    QString collector_name;
    QString status; // "valid" or "void"
    QString void_reason;
    // As the receipts list shows it: "Hợp lệ", "Đã hủy", "Đang ghi" (written, not yet
    // confirmed) or "Không ghi xong" (never confirmed, with its reason).
    QString state;
};

struct TuitionMonth
{
    QString month;
    std::vector<BillRow> bills;           // by student name, then class code
    std::vector<ReceiptRecord> receipts;  // paid within the month, by number
    std::vector<store::Document> classes; // the center's classes, by code: the class filter
    std::int64_t amount = 0;
    std::int64_t discount = 0;
    std::int64_t paid = 0;
    std::int64_t left = 0;
};

// An open bill of a student with something left, as the collection dialog offers it.
struct OpenBill
{
    store::Document bill;
    QString class_code;
    std::int64_t due = 0;
    std::int64_t paid = 0;
    std::int64_t left = 0;
};

// A student who owes something on bills up to the current month.
struct DebtRow
{
    store::Document student;
    QStringList months;                       // "YYYY-MM", oldest first
    std::map<QString, QStringList> class_ids; // the classes owed for, by month
    std::int64_t total = 0;
};

// Monthly tuition bills, their collection with receipts, voids and debts. Center
// administrators and accountants do everything; staff granted "tuition" make bills, collect
// and print, but cannot void a receipt. What a bill has been paid is always the sum of its valid
// receipts' lines. Another center's record is not found.
class TuitionService
{
public:
    static const QString MODULE;
    static const QString NO_RIGHT;
    static const QStringList BILL_COLUMNS;
    static const QStringList DEBT_COLUMNS;

    static bool can_use(const Actor &actor);
    static bool can_void(const Actor &actor);
    static QString state_label(const store::Document &bill, std::int64_t paid);
    static QString method_label(const QString &method);

    // What one making of a month has written, kept by the screen between its tries: the ids are
    // chosen before writing, so a retry after a lost reply counts the bills its first try wrote
    // and records the making once.
    struct MonthMaking
    {
        store::ObjectId id = store::ObjectId::generate();
        QStringList bill_ids;
    };
    // One read and one bulk write, whatever the number of bills; bills already made stay as they
    // are. The value is the number of new bills (with a making given: of all its tries).
    ResultWith<int> make_month_bills(const QString &month, const QString &class_id,
                                     const Actor &actor, MonthMaking *making = nullptr);
    // At most four round trips.
    ResultWith<TuitionMonth> get_month(const QString &month, const QString &class_id,
                                       const Actor &actor) const;
    // The center's students matching the text (name, code, phones), at most 20, by name.
    std::vector<store::Document> search_students(const QString &text, const Actor &actor) const;
    ResultWith<std::vector<OpenBill>> get_open_bills(const QString &student_id,
                                                     const Actor &actor) const;
    // Several bills, part of a bill or a bill in several receipts; the same round trips for one
    // line or twelve.
    ResultWith<ReceiptRecord> collect(const models::ReceiptData &data, const Actor &actor);
    Result void_receipt(const QString &receipt_id, const QString &reason, const Actor &actor);
    ResultWith<ReceiptRecord> get_receipt(const QString &receipt_id, const Actor &actor) const;
    // The receipts paid within the month, by number, each line with its class and month (for
    // printing them all): three round trips.
    ResultWith<std::vector<ReceiptRecord>> get_month_receipts(const QString &month,
                                                              const Actor &actor) const;

    struct BillChange
    {
        std::int64_t amount = 0;
        std::int64_t discount = 0;
        QString discount_reason;
        QString note;
        // The bill's revision as the screen showed it: a change made elsewhere since is not
        // overwritten.
        std::optional<std::int64_t> seen_revision = std::nullopt;
    };
    // The bill's revision, as a screen passes it back with a change.
    static std::int64_t bill_revision(const store::Document &bill);
    // Amount and discount change only while nothing is validly paid; the note always may.
    Result update_bill(const QString &bill_id, const BillChange &change, const Actor &actor);
    // One discount (an amount, or a percentage of each bill) for all of a student's open bills of
    // the month, with its reason (siblings, a scholarship): every bill checked first, and only
    // while none of them is paid.
    Result discount_student_month(const QString &student_id, const QString &month,
                                  const QString &discount, const QString &reason,
                                  const Actor &actor);
    Result cancel_bill(const QString &bill_id, const Actor &actor,
                       std::optional<std::int64_t> seen_revision = std::nullopt);

    // Students owing on open bills up to the current month, by name; one class or (empty) all.
    ResultWith<std::vector<DebtRow>> get_debts(const QString &class_id, const Actor &actor) const;
    // The workbooks; the value is the number of rows written.
    ResultWith<int> export_debts(const QString &class_id, const QString &path,
                                 const Actor &actor) const;
    ResultWith<int> export_month(const QString &month, const QString &class_id, const QString &path,
                                 const Actor &actor) const;

private:
    struct Names;
    Names _names(const QStringList &student_ids, const QString &center_id,
                 const QStringList &user_ids) const;
    // now: the server's time, to tell a receipt still being written from one that never will be.
    ReceiptRecord _record(const store::Document &receipt, const Names &names,
                          const std::map<QString, store::Document> &bills,
                          const std::optional<QDateTime> &now = std::nullopt) const;
    // The month's missing bills (with their ids), from one read; nullopt when the given class is
    // not the center's.
    std::optional<std::vector<store::Document>>
    _plan_month(const QString &center_id, const QString &month, const QString &class_id) const;
    // The stored bill of the actor's center.
    std::optional<store::Document> _own_bill(const QString &bill_id, const Actor &actor) const;
    // The refusal for changing a bill's money: a valid receipt pays it, or another installation
    // is collecting it right now.
    std::optional<QString> _payment_refusal(const QString &bill_id,
                                            const QString &paid_message) const;
    // After the receipt is written: the id of a bill of it that was changed since it was read.
    std::optional<QString> _hold_bills(const std::map<QString, store::Document> &read);
    // Numbers follow the center's highest, retried when another installation took one; nullopt
    // when a receipt with the data's id exists already.
    std::optional<store::Document> _insert_numbered(const QString &center_id,
                                                    const models::ReceiptData &data,
                                                    const QString &collected_by,
                                                    const QDateTime &at);
    // What a collection read before writing its receipt.
    struct Collecting
    {
        const std::map<QString, store::Document> &bills;
        const Names &names;
        std::map<QString, std::int64_t> due;
        // "lớp {code} tháng {MM/yyyy}" of one of the bills.
        QString what(const QString &bill_id) const;
    };
    // A receipt this collection wrote in an earlier try: confirmed, given way, or to go on with.
    ResultWith<ReceiptRecord> _resume(const store::Document &receipt, const Collecting &collecting,
                                      const Actor &actor);
    // From the written receipt: it gives way to an earlier one, or to a change of its bills, or
    // is confirmed.
    ResultWith<ReceiptRecord> _finish(const store::Document &receipt, const Collecting &collecting,
                                      const Actor &actor);
    // The confirmed receipt's audit record (once) and success.
    ResultWith<ReceiptRecord> _collected(const store::Document &receipt,
                                         const Collecting &collecting, const Actor &actor);
    // Whether the receipts numbered before this one leave room for its lines; else the first
    // line that went over.
    std::optional<models::ReceiptLine> _over_line(const store::Document &receipt,
                                                  const std::map<QString, std::int64_t> &due,
                                                  const Actor &actor);

    TuitionBillRepository bills_;
    ReceiptRepository receipts_;
    StudentRepository students_;
    ClassRepository classes_;
    UserRepository users_;
    AuditService audit_;
};

} // namespace vantora
