/*
 * Makes a month's tuition bills, collects money on them as numbered receipts, and lists, changes,
 * voids and exports the results. What a bill has been paid is summed from its valid receipts and
 * never written on the bill here. Several installations may work at once without locks: a
 * collection stores its receipt unconfirmed, compares it with lower-numbered ones, moves its
 * bills' revisions on and only then confirms it. Changes to a bill read its revision first, then
 * look for receipts, then write only at that revision. Keep both orders, as each side relies on
 * the other's.
 */
#include "services/tuition_service.h"

#include "models/base.h"
#include "models/enrollment.h"
#include "models/stored_money.h"
#include "models/tuition_bill.h"
#include "services/server_time.h"
#include "store/database_error.h"
#include "utils/clean_text.h"
#include "utils/clock.h"
#include "utils/duplicate_key.h"
#include "utils/id_text.h"
#include "utils/money.h"
#include "utils/period.h"
#include "utils/study_constants.h"
#include "utils/text_order.h"
#include "utils/xlsx_writer.h"

#include <QHash>
#include <QLoggingCategory>
#include <QSet>

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace vantora {

// The category through which an unanswered confirmation is logged in _finish.
Q_LOGGING_CATEGORY(lcTuition, "services.tuition_service")

const QString TuitionService::MODULE = u"tuition"_s;
const QString TuitionService::NO_RIGHT = u"Bạn không có quyền quản lý học phí."_s;
// The order is shared with export_month, which writes ten cells and ten column widths by position;
// a column added or moved here must be added or moved there too.
const QStringList TuitionService::BILL_COLUMNS = {
    u"Mã HS"_s,    u"Học sinh"_s, u"Lớp"_s,    u"Tháng"_s,   u"Học phí"_s,
    u"Giảm trừ"_s, u"Đã thu"_s,   u"Còn nợ"_s, u"Hạn nộp"_s, u"Trạng thái"_s,
};
// export_debts writes its six cells, its six widths and its total row in this order.
const QStringList TuitionService::DEBT_COLUMNS = {
    u"Mã HS"_s,         u"Học sinh"_s,           u"Phụ huynh"_s,
    u"SĐT phụ huynh"_s, u"Các tháng nợ (lớp)"_s, u"Tổng nợ"_s,
};

namespace {

// When the receipt was written, by the server's clock: the collection's one reading of it.
QDateTime written_at(const store::Document &receipt)
{
    // The receipt must hold created_at as a datetime, because the value is read without a test.
    // Code that cannot count on it, such as _payment_refusal, tests the field itself.
    return receipt.get(u"created_at"_s).as_datetime()->to_qdatetime();
}

const QString BILL_NOT_FOUND = u"Không tìm thấy phiếu học phí."_s;
const QString RECEIPT_NOT_FOUND = u"Không tìm thấy phiếu thu."_s;
const QString STUDENT_NOT_FOUND = u"Không tìm thấy học sinh."_s;
const QString CLASS_NOT_FOUND = u"Không tìm thấy lớp học."_s;
const QString NO_AMOUNT = u"Chưa nhập số tiền thu."_s;
const QString ALREADY_PAID = u"Phiếu học phí đã thu tiền, hãy hủy phiếu thu trước."_s;
// The fields of the index that refuses a second receipt with the same number in a center.
// _insert_numbered takes a new number only for a refusal on this index.
const QStringList NUMBER_INDEX = {u"center_id"_s, u"number"_s};
// The fields of the index that allows one bill per class, student and month. make_month_bills
// plans again only when this index refuses a bill.
const QStringList BILL_INDEX = {u"class_id"_s, u"student_id"_s, u"month"_s};
// Bounds two retry loops, the planning of a month's bills and the numbering of a receipt. When the
// fiftieth attempt is refused too, the database error goes on to the caller.
constexpr int NUMBER_ATTEMPTS = 50;
constexpr int SEARCH_LIMIT = 20;
// How long a receipt may stay unconfirmed before a later collection takes its installation for
// stopped; confirming takes milliseconds.
constexpr qint64 ABANDONED_AFTER_MS = 10 * 60 * 1000;
// This text is stored on receipts as their void reason and compared again in _record to choose the
// state shown. Changing it would make receipts already stored with the old text appear as
// ordinarily cancelled.
const QString ABANDONED_REASON = u"Không ghi xong (máy thu mất kết nối)."_s;
const QString COLLECTING_STATE = u"Đang thu ở máy khác"_s;
const QString NOT_FINISHED_STATE = u"Không ghi xong"_s;
const QString COLLECTING_ELSEWHERE =
    u"Phiếu học phí đang được thu ở máy khác. Vui lòng thử lại sau."_s;
const QString BILL_CHANGED_ELSEWHERE =
    u"Phiếu học phí vừa được thay đổi ở máy khác. Vui lòng tải lại trước khi sửa."_s;
// A collection gives up holding its bills after this many other writers came in between.
constexpr int HOLD_ATTEMPTS = 8;

// What valid receipts pay on each bill, and when the newest receipt of a bill still unconfirmed
// was written.
struct Payments
{
    // A bill without an entry has no valid payment, so readers take an absent bill as 0.
    std::map<QString, std::int64_t> paid;
    std::map<QString, QDateTime> unconfirmed_since;
};

// Only the center's own receipts pay its bills, and only lines whose amount is money.
Payments payments_of(const std::vector<store::Document> &receipts, const QString &center_id)
{
    Payments payments;
    for (const store::Document &receipt : receipts) {
        // Three kinds of receipt are told apart: valid ones pay, unconfirmed ones only leave their
        // time, and those voided for good are passed over.
        const bool valid = receipt.text(u"status"_s) == models::RECEIPT_VALID;
        if ((!valid && !models::is_unconfirmed(receipt)) ||
            id_text(receipt.get(u"center_id"_s)) != center_id)
            continue;
        for (const store::Value &item : receipt.get(u"lines"_s).as_array()) {
            const store::Document &stored = item.as_document();
            const auto amount = models::stored_money(stored.get(u"amount"_s));
            if (!amount)
                continue;
            const models::ReceiptLine line{id_text(stored.get(u"bill_id"_s)), *amount};
            if (valid) {
                payments.paid[line.bill_id] += line.amount;
                continue;
            }
            // A bill's first entry is an invalid QDateTime, which compares less than any valid
            // one, so std::max takes the first receipt's time and afterwards keeps the newest.
            QDateTime &since = payments.unconfirmed_since[line.bill_id];
            since = std::max(since, written_at(receipt));
        }
    }
    return payments;
}

// Compares just what a collection depends on: status, amount and discount. An edit of the note or
// the discount reason moves the revision but leaves this true, so _hold_bills does not make a
// receipt give way for it.
bool same_money(const store::Document &bill, const store::Document &before)
{
    return bill.text(u"status"_s) == before.text(u"status"_s) &&
           bill.get(u"amount"_s).as_int64() == before.get(u"amount"_s).as_int64() &&
           bill.get(u"discount"_s).as_int64() == before.get(u"discount"_s).as_int64();
}

// The records whose money is valid; the others' ids added to `skipped`. Bills and receipts are
// told apart by their keys.
std::vector<store::Document> with_valid_money(std::vector<store::Document> records,
                                              QStringList &skipped)
{
    // The test runs exactly once per record, so adding to `skipped` inside it lists each dropped
    // id once.
    std::erase_if(records, [&](const store::Document &record) {
        const bool valid = record.contains(u"lines"_s) ? models::receipt_money_valid(record)
                                                       : models::bill_money(record).has_value();
        if (!valid)
            skipped << id_text(record.get(u"_id"_s));
        return !valid;
    });
    return records;
}

// An account without a full name is shown by its username, so that a receipt still names its
// collector.
QString person_name(const store::Document &user)
{
    const QString name = user.text(u"full_name"_s);
    return name.isEmpty() ? user.text(u"username"_s) : name;
}

QString bill_line_text(const QString &class_code, const QString &month)
{
    return u"lớp %1 tháng %2"_s.arg(class_code, models::month_label(month));
}

} // namespace

// The names one call needs, read together by _names and then looked up by id text. An id that was
// not found gives an empty document or text and not an error, so callers for whom existence
// matters, such as collect, test `students` themselves. Classes are held twice: by id for lookups,
// and as a list because a QHash keeps no order.
struct TuitionService::Names
{
    QHash<QString, store::Document> students;
    QHash<QString, store::Document> classes;
    QHash<QString, QString> users;
    std::vector<store::Document> class_list; // by code

    QString student_name(const QString &id) const
    {
        return students.value(id).text(u"full_name"_s);
    }
    QString class_code(const QString &id) const { return classes.value(id).text(u"code"_s); }
};

// Names a bill by class code and month for messages and void reasons. The id must be one of the
// bills being collected, as at() throws for any other.
QString TuitionService::Collecting::what(const QString &bill_id) const
{
    const store::Document &bill = bills.at(bill_id);
    return bill_line_text(names.class_code(id_text(bill.get(u"class_id"_s))),
                          bill.text(u"month"_s));
}

// Besides the permission, a center is required, because the reads and ownership tests below
// compare records with actor.center_id.
bool TuitionService::can_use(const Actor &actor)
{
    return !actor.center_id.isEmpty() && actor.has_permission(MODULE);
}

// Staff may collect but not void; every other role that may use the module may do both.
bool TuitionService::can_void(const Actor &actor)
{
    return can_use(actor) && actor.role != UserRole::STAFF;
}

// The order of the tests matters. Cancelled wins over any payment, and a bill with nothing due
// counts as collected without a receipt, since 0 >= 0. With 500 due, 200 paid gives partly
// collected and 500 or more gives collected.
QString TuitionService::state_label(const store::Document &bill, std::int64_t paid)
{
    if (bill.text(u"status"_s) == models::BILL_CANCELLED)
        return u"Đã hủy"_s;
    if (paid >= models::bill_due(bill))
        return u"Đã thu"_s;
    return paid > 0 ? u"Thu một phần"_s : u"Chưa thu"_s;
}

// Every value other than transfer is shown as cash, an empty or unknown one included; collect lets
// only the two known methods in.
QString TuitionService::method_label(const QString &method)
{
    return method == models::PAYMENT_TRANSFER ? u"Chuyển khoản"_s : u"Tiền mặt"_s;
}

// Sorts one mixed read into students, classes and users by the keys each kind carries: `role`
// marks an account, `tuition_fee` a class, and the rest are students. A student document that
// gained either key would land in the wrong group. Callers pass no class ids, yet classes are
// filled, so a call with empty lists is a way to get the class names alone.
TuitionService::Names TuitionService::_names(const QStringList &student_ids,
                                             const QString &center_id,
                                             const QStringList &user_ids) const
{
    Names names;
    for (store::Document &found : bills_.find_names(student_ids, center_id, user_ids)) {
        const QString id = id_text(found.get(u"_id"_s));
        if (found.contains(u"role"_s))
            names.users.insert(id, person_name(found));
        else if (found.contains(u"tuition_fee"_s))
            names.class_list.push_back(found);
        else
            names.students.insert(id, std::move(found));
    }
    std::sort(names.class_list.begin(), names.class_list.end(),
              [](const store::Document &a, const store::Document &b) {
                  return a.text(u"code"_s) < b.text(u"code"_s);
              });
    for (const store::Document &klass : names.class_list)
        names.classes.insert(id_text(klass.get(u"_id"_s)), klass);
    return names;
}

// Turns a stored receipt into what the screens show, without writing anything. `now` decides
// whether an unconfirmed receipt counts as stopped; without it, such a receipt is shown as still
// being written whatever its age.
ReceiptRecord TuitionService::_record(const store::Document &receipt, const Names &names,
                                      const std::map<QString, store::Document> &bills,
                                      const std::optional<QDateTime> &now) const
{
    ReceiptRecord record;
    record.id = id_text(receipt.get(u"_id"_s));
    record.number = receipt.text(u"number"_s);
    if (const auto at = receipt.get(u"paid_at"_s).as_datetime())
        record.paid_at = at->to_qdatetime();
    record.student_id = id_text(receipt.get(u"student_id"_s));
    record.student_name = names.student_name(record.student_id);
    record.student_code = names.students.value(record.student_id).text(u"code"_s);
    record.payer_name = receipt.text(u"payer_name"_s);
    record.method = receipt.text(u"method"_s);
    for (const models::ReceiptLine &line : models::receipt_lines(receipt.get(u"lines"_s))) {
        ReceiptRecord::Line shown{line.bill_id, {}, {}, {}, line.amount};
        // A line whose bill is not in `bills` keeps its bill id and amount, while its class and
        // month stay empty.
        if (const auto bill = bills.find(line.bill_id); bill != bills.end()) {
            const QString class_id = id_text(bill->second.get(u"class_id"_s));
            shown.class_code = names.class_code(class_id);
            shown.class_name = names.classes.value(class_id).text(u"name"_s);
            shown.month = bill->second.text(u"month"_s);
        }
        record.lines.append(shown);
    }
    record.total = receipt.get(u"total"_s).as_int64();
    record.note = receipt.text(u"note"_s);
    record.collector_name = names.users.value(id_text(receipt.get(u"collected_by"_s)));
    record.status = receipt.text(u"status"_s);
    record.void_reason = receipt.text(u"void_reason"_s);
    if (record.status == models::RECEIPT_VALID) {
        record.state = u"Hợp lệ"_s;
    } else if (models::is_unconfirmed(receipt)) {
        // Written, its confirmation still to come; past its ten minutes it will not come.
        const bool stopped = now && written_at(receipt).msecsTo(*now) > ABANDONED_AFTER_MS;
        // Written at 09:00, a receipt is still being written at 09:10 exactly and not finished a
        // moment later, because the limit itself is not past it. The reason is filled in for
        // display only; the stored receipt is voided by a later collection, in _over_line.
        record.state = stopped ? NOT_FINISHED_STATE : u"Đang ghi"_s;
        if (stopped)
            record.void_reason = ABANDONED_REASON;
    } else {
        // A receipt voided because its installation stopped is told from one a user voided by the
        // stored reason alone.
        record.state = record.void_reason == ABANDONED_REASON ? NOT_FINISHED_STATE : u"Đã hủy"_s;
    }
    return record;
}

// A bill of another center gives the same empty answer as an unknown id, so callers report both as
// not found.
std::optional<store::Document> TuitionService::_own_bill(const QString &bill_id,
                                                         const Actor &actor) const
{
    auto bill = bills_.find_by_id(bill_id);
    if (!bill || id_text(bill->get(u"center_id"_s)) != actor.center_id)
        return std::nullopt;
    return bill;
}

// Works out which bills the month still lacks and stores none of them. The month must have been
// validated, since its first day is dereferenced at once. An empty optional means the requested
// class was not found; an empty list means there is nothing new to bill.
std::optional<std::vector<store::Document>>
TuitionService::_plan_month(const QString &center_id, const QString &month,
                            const QString &class_id) const
{
    const QDate first = *models::month_first_day(month);
    const QDate last = models::month_last_day(month);
    QHash<QString, std::int64_t> fees; // classes that charge this month
    bool class_seen = false;
    std::vector<store::Document> enrollments;
    QSet<QString> made;
    // One read returns classes, bills and enrollments mixed. `tuition_fee` marks a class and
    // `month` a bill; what remains is an enrollment. They may come in any order, so enrollments
    // are set aside until all fees and existing bills are known.
    for (store::Document &found : bills_.find_month_sources(center_id, month, class_id)) {
        if (found.contains(u"tuition_fee"_s)) {
            class_seen = true;
            const std::int64_t fee = found.get(u"tuition_fee"_s).as_int64();
            // A finished class, or one without a fee, charges nothing but has been seen, so asking
            // for it answers that there are no new bills and not that the class is unknown.
            if (fee > 0 && found.text(u"status"_s) != CLASS_FINISHED)
                fees.insert(id_text(found.get(u"_id"_s)), fee);
        } else if (found.contains(u"month"_s)) {
            made.insert(id_text(found.get(u"class_id"_s)) + u'/' +
                        id_text(found.get(u"student_id"_s)));
        } else {
            enrollments.push_back(std::move(found));
        }
    }
    // With no class requested, a center without classes is no failure: the plan is simply empty.
    if (!class_id.isEmpty() && !class_seen)
        return std::nullopt;
    std::vector<store::Document> bills;
    for (const store::Document &enrollment : enrollments) {
        const QString klass = id_text(enrollment.get(u"class_id"_s));
        const QString student = id_text(enrollment.get(u"student_id"_s));
        const auto fee = fees.constFind(klass);
        if (fee == fees.constEnd() || made.contains(klass + u'/' + student) ||
            !models::enrolled_during(enrollment, first, last))
            continue;
        // Planned bills join the stored ones in `made`, so two enrollments of one student in one
        // class within the month, such as leaving and coming back, give a single bill. Without
        // this the batch itself would break the unique index.
        made.insert(klass + u'/' + student);
        // The id is given before the bill is stored, so that make_month_bills can later ask which
        // bills of a batch arrived.
        bills.push_back(
            models::with_id(models::new_id(), models::build_tuition_bill_doc(center_id, student,
                                                                             klass, month, *fee)));
    }
    return bills;
}

// Plans the bills still lacking and inserts them, planning again when another installation got in
// between. `making` carries the ids planned so far and the audit id from one try to the next: a
// caller that passes the same object after a lost reply gets the true number of bills and a single
// audit entry. Without it, an earlier try is unknown here.
ResultWith<int> TuitionService::make_month_bills(const QString &month, const QString &class_id,
                                                 const Actor &actor, MonthMaking *making)
{
    using R = ResultWith<int>;
    if (!can_use(actor))
        return R::failure(NO_RIGHT);
    const auto first = models::month_first_day(month);
    if (!first)
        return R::failure(u"Tháng không hợp lệ."_s);
    MonthMaking this_once;
    MonthMaking &made = making ? *making : this_once;
    // Bills of an earlier try may be stored whatever it heard back: only the server knows.
    bool uncertain = !made.bill_ids.isEmpty();
    // Another installation making the same month at once: the unique index keeps one bill per
    // enrollment, and this one reads again and writes what is still missing.
    for (int attempt = 1;; ++attempt) {
        const auto planned = _plan_month(actor.center_id, month, class_id);
        if (!planned)
            return R::failure(CLASS_NOT_FOUND);
        // The ids are noted before the insert, so that even when insert_all throws, the caller's
        // MonthMaking knows every bill that may have been stored.
        for (const store::Document &bill : *planned)
            made.bill_ids << id_text(bill.get(u"_id"_s));
        try {
            // An insert that succeeds ends the loop; with an earlier refusal or an earlier try,
            // the number written is still counted on the server.
            bills_.insert_all(*planned);
            break;
        } catch (const store::DatabaseError &error) {
            if (attempt == NUMBER_ATTEMPTS || !is_duplicate_key_on(error, BILL_INDEX))
                throw;
            // Say 30 bills are planned and 12 stored when the next is refused because another
            // installation made it. The new plan holds 17, bill_ids then holds 47 ids, and
            // counting those on the server gives the 29 that this making wrote.
            uncertain = true;
        }
    }
    // After a refusal only the server knows how much of a batch was written before it.
    const int written = int(uncertain ? bills_.count_ids(made.bill_ids) : made.bill_ids.size());
    const QString label = models::month_label(month);
    // Nothing written means nothing to audit, and it is still a success: the month was complete
    // already.
    if (written == 0)
        return R::success(u"Không có phiếu học phí mới tháng %1."_s.arg(label), 0);
    // The making's own id keys the entry, so a repeated try with the same MonthMaking does not
    // record the month twice.
    audit_.log_once(made.id, actor.id, actor.name,
                    u"Lập học phí tháng %1: %2 phiếu"_s.arg(label).arg(written), MODULE,
                    {{u"month"_s, month}, {u"count"_s, written}}, actor.center_id);
    return R::success(u"Đã lập %1 phiếu học phí tháng %2."_s.arg(written).arg(label), written);
}

// Assembles the month page from two selections that only partly overlap: bills by their month, and
// receipts by the time they fall in that month. A receipt of May may pay a bill of April, so a
// bill's payments are read by bill id and not taken from the month's receipts.
ResultWith<TuitionMonth> TuitionService::get_month(const QString &month, const QString &class_id,
                                                   const Actor &actor) const
{
    using R = ResultWith<TuitionMonth>;
    if (!can_use(actor))
        return R::failure(NO_RIGHT);
    const auto first = models::month_first_day(month);
    if (!first)
        return R::failure(u"Tháng không hợp lệ."_s);

    TuitionMonth result;
    result.month = month;
    QStringList skipped;
    // A bill whose money cannot be read is left out and its id reported in the message, so that
    // one broken record does not stop the page or distort its totals.
    std::vector<store::Document> bills =
        with_valid_money(bills_.find_month(actor.center_id, month, class_id), skipped);
    QStringList bill_ids;
    QStringList student_ids;
    for (const store::Document &bill : bills) {
        bill_ids << id_text(bill.get(u"_id"_s));
        student_ids << id_text(bill.get(u"student_id"_s));
    }
    const Payments payments =
        payments_of(receipts_.find_counting_by_bills(bill_ids), actor.center_id);
    const std::map<QString, std::int64_t> &paid = payments.paid;
    const models::MonthSpan span = models::center_month_span(*first);
    const std::vector<store::Document> receipts =
        with_valid_money(receipts_.find_between(actor.center_id, span.from, span.to), skipped);
    // Receipts written and not yet confirmed are judged by the server's clock, read only when
    // there are some (a collection under way, or an installation that stopped mid-way).
    std::optional<QDateTime> now;
    // The bill rows dereference `now` whenever unconfirmed_since has an entry for them, and the
    // first half of this condition is what guarantees that it is set by then.
    if (!payments.unconfirmed_since.empty() ||
        std::any_of(receipts.begin(), receipts.end(), &models::is_unconfirmed))
        now = server_now();
    QStringList user_ids;
    for (const store::Document &receipt : receipts) {
        student_ids << id_text(receipt.get(u"student_id"_s));
        user_ids << id_text(receipt.get(u"collected_by"_s));
    }
    // The same student usually appears on a bill and on its receipt, so repeated ids are dropped
    // before the names are read.
    student_ids.removeDuplicates();
    user_ids.removeDuplicates();
    const Names names = _names(student_ids, actor.center_id, user_ids);

    std::map<QString, store::Document> bill_by_id;
    for (store::Document &bill : bills) {
        BillRow row;
        const QString id = id_text(bill.get(u"_id"_s));
        const QString student = id_text(bill.get(u"student_id"_s));
        row.student_name = names.student_name(student);
        row.student_code = names.students.value(student).text(u"code"_s);
        row.class_code = names.class_code(id_text(bill.get(u"class_id"_s)));
        const auto found = paid.find(id);
        row.paid = found == paid.end() ? 0 : found->second;
        const bool cancelled = bill.text(u"status"_s) == models::BILL_CANCELLED;
        // Never negative: 600 paid on 500 due leaves 0, so an overpaid bill does not lower the
        // month's sum still owed. A cancelled bill owes nothing whatever was paid on it.
        row.left = cancelled ? 0 : std::max<std::int64_t>(0, models::bill_due(bill) - row.paid);
        const auto collecting = payments.unconfirmed_since.find(id);
        // A collection under way replaces the usual state for at most ten minutes. After that the
        // receipt counts as stopped and the bill shows again what its valid receipts say.
        row.state = collecting != payments.unconfirmed_since.end() && !cancelled &&
                            collecting->second.msecsTo(*now) <= ABANDONED_AFTER_MS
                        ? COLLECTING_STATE
                        : state_label(bill, row.paid);
        // Cancelled bills stay on the page as rows but do not enter the totals. bill_money has a
        // value here because with_valid_money kept only bills for which it does.
        if (!cancelled) {
            const models::BillMoney money = *models::bill_money(bill);
            result.amount += money.amount;
            result.discount += money.discount;
            result.paid += row.paid;
            result.left += row.left;
        }
        // The row takes a copy first and the map then takes the original; the other way round, the
        // row would copy a moved-from document.
        row.bill = bill;
        bill_by_id.emplace(id, std::move(bill));
        result.bills.push_back(std::move(row));
    }
    // Sorted by person key, then by class code, so that the several bills of one student stand
    // together in a steady order.
    std::sort(result.bills.begin(), result.bills.end(), [&](const BillRow &a, const BillRow &b) {
        const QString a_key = person_sort_key(a.student_name);
        const QString b_key = person_sort_key(b.student_name);
        if (a_key != b_key)
            return a_key < b_key;
        return text_less(a.class_code, b.class_code);
    });
    // Lines of bills of other months show their class code and month too when those bills
    // are on the page; a receipt paying earlier months names them by the bill alone.
    for (const store::Document &receipt : receipts)
        result.receipts.push_back(_record(receipt, names, bill_by_id, now));
    result.classes = names.class_list;
    return R::success(models::skipped_money_message(u"bills and receipts"_s, skipped),
                      std::move(result));
}

// Gives at most the first 20 matches. An actor without the right gets an empty list and no
// message, which looks like a search that found nothing.
std::vector<store::Document> TuitionService::search_students(const QString &text,
                                                             const Actor &actor) const
{
    if (!can_use(actor))
        return {};
    StudentListFilter filter{actor.center_id, clean_text(text), {}, std::nullopt};
    return students_.find_list_page(filter, 0, SEARCH_LIMIT).rows;
}

// Lists what a student can still pay, with the amount left on each bill. The student must belong
// to the actor's center, and one of another center is reported as not found.
ResultWith<std::vector<OpenBill>> TuitionService::get_open_bills(const QString &student_id,
                                                                 const Actor &actor) const
{
    using R = ResultWith<std::vector<OpenBill>>;
    if (!can_use(actor))
        return R::failure(NO_RIGHT);
    const auto student = students_.find_by_id(student_id);
    if (!student || id_text(student->get(u"center_id"_s)) != actor.center_id)
        return R::failure(STUDENT_NOT_FOUND);
    std::vector<store::Document> bills = bills_.find_open_by_student(student_id);
    QStringList ids;
    for (const store::Document &bill : bills)
        ids << id_text(bill.get(u"_id"_s));
    const std::map<QString, std::int64_t> paid = receipts_.paid_by_bills(actor.center_id, ids);
    QHash<QString, QString> codes;
    for (const store::Document &klass : classes_.find_by_center(actor.center_id))
        codes.insert(id_text(klass.get(u"_id"_s)), klass.text(u"code"_s));
    std::vector<OpenBill> open;
    for (store::Document &bill : bills) {
        OpenBill row;
        const auto found = paid.find(id_text(bill.get(u"_id"_s)));
        row.paid = found == paid.end() ? 0 : found->second;
        row.due = models::bill_due(bill);
        row.left = row.due - row.paid;
        // A paid bill keeps its open status, so only the difference between due and paid tells
        // that nothing is left to collect on it.
        if (row.left <= 0)
            continue;
        row.class_code = codes.value(id_text(bill.get(u"class_id"_s)));
        row.bill = std::move(bill);
        open.push_back(std::move(row));
    }
    // Oldest month first, then class code.
    std::stable_sort(open.begin(), open.end(), [](const OpenBill &a, const OpenBill &b) {
        // Month keys are "YYYY-MM", so comparing them as text compares dates: "2023-12" comes
        // before "2024-01".
        const QString ma = a.bill.text(u"month"_s), mb = b.bill.text(u"month"_s);
        return ma != mb ? ma < mb : a.class_code < b.class_code;
    });
    return R::success({}, std::move(open));
}

// Stores an unconfirmed receipt under the next free number. No number is reserved beforehand: the
// highest one plus one is tried, and the unique index decides when two installations try the same.
// An empty result means a receipt with data.id exists already, which the caller takes up as its
// own earlier try.
std::optional<store::Document> TuitionService::_insert_numbered(const QString &center_id,
                                                                const models::ReceiptData &data,
                                                                const QString &collected_by,
                                                                const QDateTime &at)
{
    int number = receipts_.max_number(center_id) + 1;
    for (int attempt = 1;; ++attempt) {
        store::Document receipt = models::build_receipt_doc(
            center_id, models::receipt_number(number), data, collected_by, at);
        try {
            receipts_.insert(receipt);
            return receipt;
        } catch (const store::DatabaseError &error) {
            // Tested before the number, because a receipt stored under this id must be resumed;
            // going on to another number could not help, as the id would be refused again.
            if (is_duplicate_id(error))
                return std::nullopt;
            // Suppose 42 was refused: if the highest number is now 42, the next try is 43, and if
            // it is 43 already, the next is 44. Every other database error is passed on at once.
            if (attempt == NUMBER_ATTEMPTS || !is_duplicate_key_on(error, NUMBER_INDEX))
                throw;
        }
        // Another installation took the number: continue after whatever it holds now, so that
        // numbers follow one another without a gap.
        number = std::max(number, receipts_.max_number(center_id)) + 1;
    }
}

// Returns the first line that would take its bill above what is due once all lower-numbered
// receipts are counted, or nothing when every line fits. The number settles a tie the same way on
// both machines. With 500 due and receipts 7 and 8 of 500 each, 8 finds 500 before it and gives
// way, while 7 does not count 8 and stands.
std::optional<models::ReceiptLine>
TuitionService::_over_line(const store::Document &receipt,
                           const std::map<QString, std::int64_t> &due, const Actor &actor)
{
    const QList<models::ReceiptLine> lines = models::receipt_lines(receipt.get(u"lines"_s));
    QStringList ids;
    for (const models::ReceiptLine &line : lines)
        ids << line.bill_id;
    // A receipt is written only after every lower number exists, so all receipts that come
    // before this one are visible now; later ones give way to it. Those not yet confirmed
    // count as paid, unless they were left unconfirmed so long ago that their installation
    // stopped: they are voided for good first.
    const QString number = receipt.text(u"number"_s);
    const QDateTime now = written_at(receipt);
    std::map<QString, std::int64_t> before;
    // Receipts that share only one bill with this one add their other lines too; those sums are
    // never looked up, because only this receipt's bills are compared at the end.
    for (const store::Document &other : receipts_.find_counting_by_bills(ids)) {
        if (!models::receipt_number_before(other.text(u"number"_s), number))
            continue;
        const auto written = other.get(u"created_at"_s).as_datetime();
        // An unconfirmed receipt is stored with the void status, so among counting receipts that
        // status means not yet confirmed. The write stands last in the condition and runs only for
        // one older than ten minutes: written at 09:00, it is voided for a receipt of 09:12. If
        // the void does not take effect, the lines are counted after all.
        if (other.text(u"status"_s) == models::RECEIPT_VOID && written &&
            written->to_qdatetime().msecsTo(now) > ABANDONED_AFTER_MS &&
            receipts_.void_unconfirmed(id_text(other.get(u"_id"_s)), ABANDONED_REASON, actor.id,
                                       store::DateTime::from_qdatetime(now)))
            continue;
        for (const models::ReceiptLine &line : models::receipt_lines(other.get(u"lines"_s)))
            before[line.bill_id] += line.amount;
    }
    // `before` gives 0 for a bill no earlier receipt pays, while `due` must hold every bill of the
    // receipt, as at() throws otherwise.
    for (const models::ReceiptLine &line : lines)
        if (before[line.bill_id] + line.amount > due.at(line.bill_id))
            return line;
    return std::nullopt;
}

// Returns nothing once all bills are held, or else the id of a bill whose money changed, that has
// vanished, or that could not be held in time. `read` must hold the bills as they were before the
// receipt was written and must not be empty, because its first entry is named when the attempts
// run out.
std::optional<QString> TuitionService::_hold_bills(const std::map<QString, store::Document> &read)
{
    // Moving each bill's revision on from the value read before the receipt was written tells a
    // change to the bill that came later that a receipt exists, and tells this collection of a
    // change that came earlier. A revision moved by another collection only is read again.
    std::map<QString, std::int64_t> seen;
    for (const auto &[bill_id, bill] : read)
        seen[bill_id] = bill_revision(bill);
    for (int attempt = 0; attempt < HOLD_ATTEMPTS; ++attempt) {
        // Suppose two bills were read at revisions 3 and 5 and another collection has moved the
        // second to 6. Only the first moves, so the count is 1 and not 2. The bills are read again
        // at 4 and 6, their money is unchanged, and the next attempt starts from those.
        if (bills_.move_revisions(seen) == std::int64_t(seen.size()))
            return std::nullopt;
        QStringList ids;
        for (const auto &entry : seen)
            ids << entry.first;
        std::map<QString, std::int64_t> now_at;
        for (const store::Document &bill : bills_.find_by_ids(ids)) {
            const QString bill_id = id_text(bill.get(u"_id"_s));
            // The comparison is with the first reading and not with the latest, so a change to the
            // money is noticed in whichever attempt it turns up.
            if (!same_money(bill, read.at(bill_id)))
                return bill_id;
            now_at[bill_id] = bill_revision(bill);
        }
        // A bill that was not returned by the second reading can no longer be held and is reported
        // like a changed one.
        for (const auto &entry : seen)
            if (!now_at.contains(entry.first))
                return entry.first;
        seen = std::move(now_at);
    }
    // Eight attempts were all overtaken though no money changed. The first bill stands for all of
    // them in the message, and the receipt gives way.
    return read.begin()->first;
}

// Tells why a bill's money or status may not be changed now, or nothing when it may. A valid
// receipt refuses with the caller's own words; an unconfirmed one refuses only during its ten
// minutes, since it may yet become valid. The caller must have read the bill's revision before
// this call, so that a collection starting afterwards is caught by update_at.
std::optional<QString> TuitionService::_payment_refusal(const QString &bill_id,
                                                        const QString &paid_message) const
{
    std::vector<QDateTime> collecting;
    for (const store::Document &receipt : receipts_.find_counting_by_bills({bill_id})) {
        if (receipt.text(u"status"_s) == models::RECEIPT_VALID)
            return paid_message;
        if (const auto written = receipt.get(u"created_at"_s).as_datetime())
            collecting.push_back(written->to_qdatetime());
    }
    // Without unconfirmed receipts the server's clock need not be asked.
    if (collecting.empty())
        return std::nullopt;
    // A receipt not yet confirmed is a collection under way, unless its installation stopped.
    const QDateTime now = server_now();
    for (const QDateTime &written : collecting)
        if (written.msecsTo(now) <= ABANDONED_AFTER_MS)
            return COLLECTING_ELSEWHERE;
    return std::nullopt;
}

// Takes a payment in two stages: everything is checked against one reading of bills and receipts,
// then _insert_numbered writes the receipt and _finish settles it against what others did
// meanwhile. A new collection that is refused by the checks has written nothing and spent no
// number. input.id identifies the collection, and a retry must pass the same one to be recognized.
ResultWith<ReceiptRecord> TuitionService::collect(const models::ReceiptData &input,
                                                  const Actor &actor)
{
    using R = ResultWith<ReceiptRecord>;
    if (!can_use(actor))
        return R::failure(NO_RIGHT);
    models::ReceiptData data = input;
    data.payer_name = clean_text(input.payer_name);
    data.note = clean_text(input.note);
    // Two lines for one bill are one payment of their sum.
    data.lines.clear();
    for (const models::ReceiptLine &line : input.lines) {
        // Each line is tested before lines are added together, so that 500 and -200 for one bill
        // are refused and not taken as 300.
        if (line.amount <= 0)
            return R::failure(NO_AMOUNT);
        auto same = std::find_if(data.lines.begin(), data.lines.end(),
                                 [&](const auto &kept) { return kept.bill_id == line.bill_id; });
        if (same == data.lines.end())
            data.lines.append(line);
        else
            same->amount += line.amount;
    }
    if (data.lines.isEmpty())
        return R::failure(NO_AMOUNT);
    if (data.method != models::PAYMENT_CASH && data.method != models::PAYMENT_TRANSFER)
        return R::failure(u"Hình thức thu không hợp lệ."_s);
    // Without a usable id a new one is made. The id is fixed before anything is written, since it
    // is what a later try finds the receipt by.
    if (!models::to_object_id(data.id))
        data.id = models::new_id().to_hex();

    QStringList ids;
    for (const models::ReceiptLine &line : data.lines)
        ids << line.bill_id;
    std::map<QString, store::Document> bills;
    for (store::Document &bill : bills_.find_by_ids(ids))
        bills.emplace(id_text(bill.get(u"_id"_s)), std::move(bill));
    // A bill of another center is answered like an unknown one. The student is compared too,
    // because one receipt belongs to one student and must not pay another's bills.
    for (const models::ReceiptLine &line : data.lines) {
        const auto bill = bills.find(line.bill_id);
        if (bill == bills.end() || id_text(bill->second.get(u"center_id"_s)) != actor.center_id)
            return R::failure(BILL_NOT_FOUND);
        if (id_text(bill->second.get(u"student_id"_s)) != data.student_id)
            return R::failure(u"Phiếu học phí không thuộc học sinh này."_s);
    }
    const Names names = _names({data.student_id}, actor.center_id, {actor.id});
    // The student is looked up with the actor's center, so bills that name a student not found
    // there cannot be collected.
    if (!names.students.contains(data.student_id))
        return R::failure(STUDENT_NOT_FOUND);
    // The sums due are fixed from the bills as read here. _over_line checks against them and
    // _hold_bills afterwards proves that the bills still say the same.
    Collecting collecting{bills, names, {}};
    for (const auto &[bill_id, bill] : bills)
        collecting.due[bill_id] = models::bill_due(bill);
    // The receipt's own id is searched together with the bills, and it must be dealt with before
    // the checks of what is left. Otherwise a retry would count its own first try: with 500 due
    // and that receipt valid for 500, nothing would be left and the retry would be refused as
    // paying too much.
    std::vector<store::Document> counting = receipts_.find_for_collection(ids, data.id);
    // A retry of a collection whose reply was lost: it goes on from what its first try wrote.
    for (const store::Document &other : counting)
        if (id_text(other.get(u"_id"_s)) == data.id)
            return _resume(other, collecting, actor);
    Payments payments = payments_of(counting, actor.center_id);
    for (const models::ReceiptLine &line : data.lines) {
        const store::Document &bill = bills.at(line.bill_id);
        const QString what = collecting.what(line.bill_id);
        if (bill.text(u"status"_s) != models::BILL_OPEN)
            return R::failure(u"Phiếu học phí %1 đã hủy, không thể thu."_s.arg(what));
        // Only valid receipts lower what is left here: with 500 due and 200 paid, a line of 300
        // passes and one of 301 does not. Unconfirmed ones are handled below, by their age.
        if (line.amount > collecting.due.at(line.bill_id) - payments.paid[line.bill_id])
            return R::failure(u"Số tiền thu vượt quá số còn nợ của %1."_s.arg(what));
    }
    // An empty payer name becomes the student's own name.
    if (data.payer_name.isEmpty())
        data.payer_name = names.student_name(data.student_id);
    // The server's time: paid_at puts the receipt in every installation's cash book alike, and
    // created_at is what the ten minutes of an unconfirmed receipt are counted from.
    const QDateTime at = server_now();
    // Another installation's receipt of these bills is written and not yet confirmed: whether it
    // pays is not known yet, so no number is spent on a receipt that may have to give way.
    for (const models::ReceiptLine &line : data.lines)
        if (const auto since = payments.unconfirmed_since.find(line.bill_id);
            since != payments.unconfirmed_since.end() &&
            since->second.msecsTo(at) <= ABANDONED_AFTER_MS)
            return R::failure(
                u"Phiếu học phí %1 đang được thu ở máy khác. Vui lòng thử lại sau."_s.arg(
                    collecting.what(line.bill_id)));

    // From here on a receipt exists, so each way out must leave it valid, voided with a reason, or
    // unconfirmed for a retry to take up.
    const auto receipt = _insert_numbered(actor.center_id, data, actor.id, at);
    if (!receipt) {
        // The receipt exists already: written by a try of this very collection.
        const auto own = receipts_.find_by_id(data.id);
        if (!own)
            return R::failure(RECEIPT_NOT_FOUND);
        return _resume(*own, collecting, actor);
    }
    return _finish(*receipt, collecting, actor);
}

// Goes on from whatever state an earlier try left. A valid receipt is reported as collected again,
// an unconfirmed one is taken through _finish once more, and a voided one is final: its id leads
// back here, so collecting the money takes a new id.
ResultWith<ReceiptRecord> TuitionService::_resume(const store::Document &receipt,
                                                  const Collecting &collecting, const Actor &actor)
{
    using R = ResultWith<ReceiptRecord>;
    if (id_text(receipt.get(u"center_id"_s)) != actor.center_id)
        return R::failure(RECEIPT_NOT_FOUND);
    if (receipt.text(u"status"_s) == models::RECEIPT_VALID)
        return _collected(receipt, collecting, actor);
    if (!models::is_unconfirmed(receipt))
        return R::failure(u"Phiếu thu %1 không ghi xong và đã bị hủy (%2). Vui lòng thu lại."_s.arg(
            receipt.text(u"number"_s), receipt.text(u"void_reason"_s)));
    return _finish(receipt, collecting, actor);
}

// Settles a stored, unconfirmed receipt in three steps: compare it with earlier numbers, hold its
// bills, confirm it. Confirming comes last because only a valid receipt pays. A retry may repeat
// the steps: collect has read the bills afresh by then, so revisions moved by the first try are
// not mistaken for someone else's change.
ResultWith<ReceiptRecord> TuitionService::_finish(const store::Document &receipt,
                                                  const Collecting &collecting, const Actor &actor)
{
    using R = ResultWith<ReceiptRecord>;
    const QString number = receipt.text(u"number"_s);
    const QString receipt_id = id_text(receipt.get(u"_id"_s));
    const auto over = _over_line(receipt, collecting.due, actor);
    // The time the receipt was written serves as the time of its confirmation or voiding, without
    // another reading of the clock.
    const auto now = store::DateTime::from_qdatetime(written_at(receipt));
    // This receipt gives way: it keeps its number as void, with the reason, and the user is told.
    const auto give_way = [&](const QString &bill_id, const QString &reason,
                              const QString &message) {
        // `reason` is stored on the receipt and has a place for the bill only, while `message`
        // goes to the user and names the bill first and the receipt number second.
        const QString what = collecting.what(bill_id);
        receipts_.void_unconfirmed(receipt_id, reason.arg(what), actor.id, now);
        return R::failure(message.arg(what, number));
    };
    // Another installation collected the same bill at the same moment with an earlier number.
    if (over)
        return give_way(over->bill_id, u"Thu trùng lúc ở máy khác, vượt quá số còn nợ của %1."_s,
                        u"Máy khác vừa thu học phí %1. Phiếu thu %2 đã được hủy vì vượt quá số "
                        u"còn nợ; vui lòng kiểm tra lại."_s);
    // A change to one of its bills came in between the reading and the writing.
    if (const auto changed = _hold_bills(collecting.bills))
        return give_way(*changed, u"Phiếu học phí %1 được sửa ở máy khác trong lúc thu."_s,
                        u"Phiếu học phí %1 vừa được thay đổi ở máy khác. Phiếu thu %2 đã được "
                        u"hủy; vui lòng kiểm tra lại rồi thu lại."_s);
    const auto voided = [&] {
        return R::failure(
            u"Phiếu thu %1 không ghi xong và đã bị hủy. Vui lòng thu lại."_s.arg(number));
    };
    // The receipt in doubt: a failure that names it, so that a retry passes its id again.
    const auto in_doubt = [&] {
        return R{false,
                 u"Chưa xác nhận được phiếu thu %1. Vui lòng xem danh sách phiếu thu trước khi "
                 u"thu lại."_s.arg(number),
                 _record(receipt, collecting.names, collecting.bills)};
    };
    try {
        // False, without an error, means there was no unconfirmed receipt left to confirm. A later
        // collection may have voided it as abandoned, for instance, if more than ten minutes went
        // by.
        if (!receipts_.confirm(receipt_id, now))
            return voided();
    } catch (const store::DatabaseError &error) {
        // The server may have confirmed it before the reply was lost: the receipt itself says.
        qCWarning(lcTuition).noquote()
            << u"Receipt %1: confirmation unanswered: %2"_s.arg(number, error.message());
        // The second reading decides. Valid goes on as if the reply had arrived, voided is a plain
        // failure, and a receipt that is absent, still unconfirmed or unreadable stays in doubt.
        // Doubt must not be reported as a void, since the user might then collect the same money
        // twice.
        std::optional<store::Document> stored;
        try {
            stored = receipts_.find_by_id(receipt_id);
        } catch (const store::DatabaseError &) {
            return in_doubt();
        }
        if (!stored || models::is_unconfirmed(*stored))
            return in_doubt();
        if (stored->text(u"status"_s) != models::RECEIPT_VALID)
            return voided();
    }
    // The copy in hand still carries the status from before the confirmation; setting it here
    // makes the returned record read as valid without another read.
    store::Document confirmed = receipt;
    confirmed.set(u"status"_s, models::RECEIPT_VALID);
    return _collected(confirmed, collecting, actor);
}

// Records and reports a receipt that is valid by now, either just confirmed or found valid by
// _resume. If writing the audit entry fails, the money is collected all the same, and a retry with
// the same id comes back here and writes it.
ResultWith<ReceiptRecord> TuitionService::_collected(const store::Document &receipt,
                                                     const Collecting &collecting,
                                                     const Actor &actor)
{
    const QString number = receipt.text(u"number"_s);
    const QString amount = money::format(receipt.get(u"total"_s).as_int64());
    // Recorded under the receipt's id: a collection retried after a lost reply records it once.
    audit_.log_once(*receipt.get(u"_id"_s).as_object_id(), actor.id, actor.name,
                    u"Thu học phí %1: %2"_s.arg(number, amount), MODULE,
                    {{u"receipt_id"_s, id_text(receipt.get(u"_id"_s))}, {u"number"_s, number}},
                    actor.center_id);
    return ResultWith<ReceiptRecord>::success(u"Đã thu %1 – phiếu thu %2."_s.arg(amount, number),
                                              _record(receipt, collecting.names, collecting.bills));
}

// Voids a valid receipt and leaves it stored with its number, reason and user. The bills are not
// written: payments are summed from valid receipts, so the amount is owed again as soon as the
// status changes.
Result TuitionService::void_receipt(const QString &receipt_id, const QString &reason,
                                    const Actor &actor)
{
    if (!can_use(actor))
        return Result::failure(NO_RIGHT);
    if (!can_void(actor))
        return Result::failure(u"Bạn không có quyền hủy phiếu thu."_s);
    const auto receipt = receipts_.find_by_id(receipt_id);
    if (!receipt || id_text(receipt->get(u"center_id"_s)) != actor.center_id)
        return Result::failure(RECEIPT_NOT_FOUND);
    // The cleaned reason is both stored and compared below, so a retry that differs only in what
    // clean_text removes is still recognized.
    const QString why = clean_text(reason);
    if (why.isEmpty())
        return Result::failure(u"Vui lòng nhập lý do hủy."_s);
    const QString number = receipt->text(u"number"_s);
    const auto voided = [&](const std::optional<store::ObjectId> &audit_id) {
        // A void from before its record's id was kept has its record already.
        if (audit_id)
            audit_.log_once(
                *audit_id, actor.id, actor.name, u"Hủy phiếu thu %1: %2"_s.arg(number, why), MODULE,
                {{u"receipt_id"_s, receipt_id}, {u"number"_s, number}}, actor.center_id);
        return Result::success(u"Đã hủy phiếu thu %1."_s.arg(number));
    };
    // The same void tried again after its reply was lost (or after it succeeded): voided by this
    // user for this reason, logged under the id the first try stored.
    if (receipt->text(u"status"_s) == models::RECEIPT_VOID &&
        receipt->get(u"voided_at"_s).as_datetime() &&
        id_text(receipt->get(u"voided_by"_s)) == actor.id && receipt->text(u"void_reason"_s) == why)
        return voided(receipt->get(u"void_audit_id"_s).as_object_id());
    // The id of the audit entry is made first and stored with the void itself. If the reply or the
    // entry is lost, the next try reads it from the receipt and logs under the same id.
    const store::ObjectId audit_id = models::new_id();
    // The void applies only to a receipt that is valid at that moment, so of two users voiding at
    // once one succeeds and the other is told it is voided already.
    if (!receipts_.void_valid(receipt_id, why, actor.id,
                              store::DateTime::from_qdatetime(server_now()), audit_id))
        return Result::failure(u"Phiếu thu đã bị hủy."_s);
    return voided(audit_id);
}

// Reads one receipt with the bills its lines name, whatever month those bills belong to. No clock
// reading is passed to _record here.
ResultWith<ReceiptRecord> TuitionService::get_receipt(const QString &receipt_id,
                                                      const Actor &actor) const
{
    using R = ResultWith<ReceiptRecord>;
    if (!can_use(actor))
        return R::failure(NO_RIGHT);
    const auto receipt = receipts_.find_by_id(receipt_id);
    if (!receipt || id_text(receipt->get(u"center_id"_s)) != actor.center_id)
        return R::failure(RECEIPT_NOT_FOUND);
    QStringList ids;
    for (const models::ReceiptLine &line : models::receipt_lines(receipt->get(u"lines"_s)))
        ids << line.bill_id;
    std::map<QString, store::Document> bills;
    for (store::Document &bill : bills_.find_by_ids(ids))
        bills.emplace(id_text(bill.get(u"_id"_s)), std::move(bill));
    const Names names = _names({id_text(receipt->get(u"student_id"_s))}, actor.center_id,
                               {id_text(receipt->get(u"collected_by"_s))});
    return R::success({}, _record(*receipt, names, bills));
}

// Lists the receipts that fall in the month, whatever month their bills are for. The bills are
// read by the ids on the lines, so a receipt of May paying April's bill shows that bill's class
// and month, which get_month can show only for bills on its page.
ResultWith<std::vector<ReceiptRecord>> TuitionService::get_month_receipts(const QString &month,
                                                                          const Actor &actor) const
{
    using R = ResultWith<std::vector<ReceiptRecord>>;
    if (!can_use(actor))
        return R::failure(NO_RIGHT);
    const auto first = models::month_first_day(month);
    if (!first)
        return R::failure(u"Tháng không hợp lệ."_s);
    const models::MonthSpan span = models::center_month_span(*first);
    const std::vector<store::Document> receipts =
        receipts_.find_between(actor.center_id, span.from, span.to);
    QStringList bill_ids;
    QStringList student_ids;
    QStringList user_ids;
    for (const store::Document &receipt : receipts) {
        for (const models::ReceiptLine &line : models::receipt_lines(receipt.get(u"lines"_s)))
            bill_ids << line.bill_id;
        student_ids << id_text(receipt.get(u"student_id"_s));
        user_ids << id_text(receipt.get(u"collected_by"_s));
    }
    // Several receipts may pay one bill, and a student or collector may recur, so each list is
    // reduced to distinct ids before the reads.
    bill_ids.removeDuplicates();
    student_ids.removeDuplicates();
    user_ids.removeDuplicates();
    std::map<QString, store::Document> bills;
    for (store::Document &bill : bills_.find_by_ids(bill_ids))
        bills.emplace(id_text(bill.get(u"_id"_s)), std::move(bill));
    const Names names = _names(student_ids, actor.center_id, user_ids);
    std::vector<ReceiptRecord> records;
    records.reserve(receipts.size());
    for (const store::Document &receipt : receipts)
        records.push_back(_record(receipt, names, bills));
    return R::success({}, std::move(records));
}

// The one place that names the revision field, so that update_bill, cancel_bill,
// discount_student_month and _hold_bills all compare the same value.
std::int64_t TuitionService::bill_revision(const store::Document &bill)
{
    return BaseRepository::revision(bill, TuitionBillRepository::REVISION);
}

// Changes an open bill's amount, discount and texts. seen_revision, when given, ties the change to
// what the user saw, and the revision read here ties the write to what was checked. The note and
// the discount reason may still be changed on a paid bill, because receipts are consulted only
// when money changes.
Result TuitionService::update_bill(const QString &bill_id, const BillChange &change,
                                   const Actor &actor)
{
    if (!can_use(actor))
        return Result::failure(NO_RIGHT);
    const auto bill = _own_bill(bill_id, actor);
    if (!bill)
        return Result::failure(BILL_NOT_FOUND);
    if (bill->text(u"status"_s) != models::BILL_OPEN)
        return Result::failure(u"Phiếu học phí đã bị hủy."_s);
    if (change.amount < 0)
        return Result::failure(money::invalid_message());
    // Both ends are allowed: a discount equal to the amount is accepted, and one above it is not.
    if (change.discount < 0 || change.discount > change.amount)
        return Result::failure(u"Giảm trừ phải từ 0 đến số tiền học phí."_s);
    const std::int64_t revision = bill_revision(*bill);
    // The texts are cleaned before they are compared as well as before they are stored; otherwise
    // a retry would not find its own change on the bill.
    const store::Document fields{{u"amount"_s, change.amount},
                                 {u"discount"_s, change.discount},
                                 {u"discount_reason"_s, clean_text(change.discount_reason)},
                                 {u"note"_s, clean_text(change.note)}};
    const auto updated = [&] {
        const Names names = _names({id_text(bill->get(u"student_id"_s))}, actor.center_id, {});
        audit_.log(actor.id, actor.name,
                   u"Sửa phiếu học phí %1 %2"_s.arg(
                       names.student_name(id_text(bill->get(u"student_id"_s))),
                       bill_line_text(names.class_code(id_text(bill->get(u"class_id"_s))),
                                      bill->text(u"month"_s))),
                   MODULE, {{u"bill_id"_s, bill_id}}, actor.center_id);
        return Result::success(u"Đã cập nhật phiếu học phí."_s);
    };
    // The screen showed revision 4 and the first try moved the bill to 5: the retry finds 5 == 4 +
    // 1 with the same fields and reports success. At 6, or with other fields, someone else has
    // changed the bill.
    if (change.seen_revision && *change.seen_revision != revision) {
        // The same change tried again after its reply was lost: the bill holds it, one
        // revision on from the one the screen showed.
        if (revision == *change.seen_revision + 1 && models::holds(*bill, fields))
            return updated();
        return Result::failure(BILL_CHANGED_ELSEWHERE);
    }
    const bool money_changes = change.amount != bill->get(u"amount"_s).as_int64() ||
                               change.discount != bill->get(u"discount"_s).as_int64();
    // The receipts are read after the revision and before the write. A collection that moves the
    // revision in between makes update_at refuse; one that has not yet done so finds the changed
    // money in _hold_bills and gives way.
    if (money_changes) {
        if (const auto refusal = _payment_refusal(
                bill_id, u"Phiếu học phí đã thu tiền, không thể sửa số tiền hoặc giảm trừ."_s))
            return Result::failure(*refusal);
    }
    if (!bills_.update_at(bill_id, revision, fields))
        return Result::failure(BILL_CHANGED_ELSEWHERE);
    return updated();
}

// Sets one discount on all of a student's open bills of the month, replacing earlier discounts.
// The first loop checks every bill and writes none, so a refusal there leaves all of them as they
// were. The second writes them one by one and cannot undo, so a conflict midway leaves the earlier
// bills discounted.
Result TuitionService::discount_student_month(const QString &student_id, const QString &month,
                                              const QString &discount, const QString &reason,
                                              const Actor &actor)
{
    if (!can_use(actor))
        return Result::failure(NO_RIGHT);
    const auto period = Period::from_month_key(month);
    if (!period)
        return Result::failure(u"Tháng không hợp lệ."_s);
    const QString why = clean_text(reason);
    if (why.isEmpty())
        return Result::failure(u"Vui lòng nhập lý do giảm trừ."_s);
    const auto center = models::to_object_id(actor.center_id);
    const auto student = models::to_object_id(student_id);
    // A student id that is not an object id selects nothing and ends in the same message as a
    // student without open bills.
    const std::vector<store::Document> bills =
        student ? bills_.find_all({{u"center_id"_s, *center},
                                   {u"student_id"_s, *student},
                                   {u"month"_s, month},
                                   {u"status"_s, models::BILL_OPEN}},
                                  0, 0)
                : std::vector<store::Document>{};
    if (bills.empty())
        return Result::failure(
            u"Học sinh không có phiếu học phí nào còn mở trong tháng %1."_s.arg(period->label()));
    const Names names = _names({student_id}, actor.center_id, {});
    std::vector<std::int64_t> discounts;
    for (const store::Document &bill : bills) {
        // The text is parsed anew with each bill's own amount, and the result is kept at the
        // bill's position for the second loop.
        const auto amount = money::parse_discount(discount, bill.get(u"amount"_s).as_int64());
        if (!amount)
            return Result::failure(money::invalid_discount_message());
        if (*amount > bill.get(u"amount"_s).as_int64())
            return Result::failure(u"Giảm trừ phải từ 0 đến số tiền học phí."_s);
        const QString what =
            bill_line_text(names.class_code(id_text(bill.get(u"class_id"_s))), month);
        if (const auto refusal =
                _payment_refusal(id_text(bill.get(u"_id"_s)),
                                 u"Phiếu học phí %1 đã thu tiền, không thể giảm trừ."_s.arg(what)))
            return Result::failure(*refusal);
        discounts.push_back(*amount);
    }
    const QString name = names.student_name(student_id);
    for (std::size_t i = 0; i < bills.size(); ++i) {
        const store::Document &bill = bills[i];
        const QString bill_id = id_text(bill.get(u"_id"_s));
        const QString what =
            bill_line_text(names.class_code(id_text(bill.get(u"class_id"_s))), month);
        // The revision is the one read before the payments were checked, so a collection that has
        // held the bill since then makes this write fail.
        if (!bills_.update_at(bill_id, bill_revision(bill),
                              {{u"discount"_s, discounts[i]}, {u"discount_reason"_s, why}})) {
            const QString refusal =
                u"Phiếu học phí %1 vừa được thay đổi ở máy khác. Vui lòng tải lại."_s.arg(what);
            // `i` is the number of bills already written: a conflict on the third of three bills
            // reports 2/3, followed by the bill that was refused.
            return Result::failure(
                i == 0 ? refusal
                       : u"Đã giảm trừ %1/%2 phiếu. %3"_s.arg(i).arg(bills.size()).arg(refusal));
        }
        audit_.log(actor.id, actor.name, u"Sửa phiếu học phí %1 %2"_s.arg(name, what), MODULE,
                   {{u"bill_id"_s, bill_id}}, actor.center_id);
    }
    return Result::success(u"Đã giảm trừ %1 phiếu học phí của %2 tháng %3."_s.arg(bills.size())
                               .arg(name, period->label()));
}

// Cancels an open bill without payments; the bill stays stored with another status. Unlike
// update_bill it does not recognize its own retry: a second call finds the bill no longer open and
// says that it is cancelled already.
Result TuitionService::cancel_bill(const QString &bill_id, const Actor &actor,
                                   std::optional<std::int64_t> seen_revision)
{
    if (!can_use(actor))
        return Result::failure(NO_RIGHT);
    const auto bill = _own_bill(bill_id, actor);
    if (!bill)
        return Result::failure(BILL_NOT_FOUND);
    if (bill->text(u"status"_s) != models::BILL_OPEN)
        return Result::failure(u"Phiếu học phí đã bị hủy."_s);
    const std::int64_t revision = bill_revision(*bill);
    if (seen_revision && *seen_revision != revision)
        return Result::failure(BILL_CHANGED_ELSEWHERE);
    // The receipts are checked between reading the revision and writing at it, as in update_bill,
    // so a collection starting meanwhile is noticed by one side or the other. A voided receipt
    // does not stand in the way.
    if (const auto refusal = _payment_refusal(bill_id, ALREADY_PAID))
        return Result::failure(*refusal);
    if (!bills_.update_at(bill_id, revision, {{u"status"_s, models::BILL_CANCELLED}}))
        return Result::failure(BILL_CHANGED_ELSEWHERE);
    const Names names = _names({id_text(bill->get(u"student_id"_s))}, actor.center_id, {});
    audit_.log(actor.id, actor.name,
               u"Hủy phiếu học phí %1 %2"_s.arg(
                   names.student_name(id_text(bill->get(u"student_id"_s))),
                   bill_line_text(names.class_code(id_text(bill->get(u"class_id"_s))),
                                  bill->text(u"month"_s))),
               MODULE, {{u"bill_id"_s, bill_id}}, actor.center_id);
    return Result::success(u"Đã hủy phiếu học phí."_s);
}

// Adds up per student what is left on open bills, up to and including the current month by the
// server's date; bills of later months are not yet debts. Bills with unreadable money are left out
// and named in the message.
ResultWith<std::vector<DebtRow>> TuitionService::get_debts(const QString &class_id,
                                                           const Actor &actor) const
{
    using R = ResultWith<std::vector<DebtRow>>;
    if (!can_use(actor))
        return R::failure(NO_RIGHT);
    QStringList skipped;
    const std::vector<store::Document> bills = with_valid_money(
        bills_.find_open_up_to(actor.center_id, models::month_key(server_today()), class_id),
        skipped);
    // Payments are read for the whole center at once and looked up by bill id.
    const std::map<QString, std::int64_t> paid = receipts_.paid_by_center_bills(actor.center_id);
    std::map<QString, DebtRow> rows;
    for (const store::Document &bill : bills) {
        const auto found = paid.find(id_text(bill.get(u"_id"_s)));
        const std::int64_t left =
            models::bill_due(bill) - (found == paid.end() ? 0 : found->second);
        // A bill paid in full or above is passed over, so an excess does not lower other debts:
        // -100 on one bill and 300 on another make 300.
        if (left <= 0)
            continue;
        DebtRow &row = rows[id_text(bill.get(u"student_id"_s))];
        row.total += left;
        // A month is listed once however many bills it has, while each bill adds its class. Bills
        // of TA1 and TA2 for one month give one month, two class ids and the sum of both.
        if (!row.months.contains(bill.text(u"month"_s)))
            row.months << bill.text(u"month"_s);
        row.class_ids[bill.text(u"month"_s)] << id_text(bill.get(u"class_id"_s));
    }
    QStringList student_ids;
    for (const auto &[id, row] : rows)
        student_ids << id;
    std::vector<DebtRow> debts;
    // A bill of this center naming another center's student shows nothing of that student.
    for (store::Document &student : students_.find_by_ids(student_ids)) {
        if (id_text(student.get(u"center_id"_s)) != actor.center_id)
            continue;
        // The row is found through the id before the student document is moved into it. Rows whose
        // student is not returned, or belongs elsewhere, never reach the result.
        DebtRow &row = rows[id_text(student.get(u"_id"_s))];
        row.months.sort();
        row.student = std::move(student);
        debts.push_back(std::move(row));
    }
    std::sort(debts.begin(), debts.end(), [&](const DebtRow &a, const DebtRow &b) {
        const QString a_key = person_sort_key(a.student.text(u"full_name"_s));
        const QString b_key = person_sort_key(b.student.text(u"full_name"_s));
        if (a_key != b_key)
            return a_key < b_key;
        return a.student.text(u"code"_s) < b.student.text(u"code"_s);
    });
    return R::success(models::skipped_money_message(u"bills"_s, skipped), std::move(debts));
}

// Writes the rows of get_debts to a workbook, so the rights, the selection and the order are those
// of the list on screen. The returned number counts students and not bills.
ResultWith<int> TuitionService::export_debts(const QString &class_id, const QString &path,
                                             const Actor &actor) const
{
    using R = ResultWith<int>;
    const auto debts = get_debts(class_id, actor);
    if (!debts.ok)
        return R::failure(debts.message);
    // Only class codes are needed, as the debt rows carry their student documents.
    const Names names = _names({}, actor.center_id, {});
    XlsxWriter writer(path, u"Công nợ"_s);
    writer.write_header(DEBT_COLUMNS, {10, 28, 24, 16, 40, 16});
    std::int64_t total = 0;
    for (const DebtRow &row : *debts.value) {
        // "04/2024 (TA1), 05/2024 (TA1, TA2)": each owed month with its classes.
        QStringList months;
        for (const QString &month : row.months) {
            QStringList codes;
            // at() finds the month because get_debts fills months and class_ids together for each
            // bill.
            for (const QString &class_id : row.class_ids.at(month))
                codes << names.class_code(class_id);
            codes.sort();
            months << u"%1 (%2)"_s.arg(models::month_label(month), codes.join(u", "_s));
        }
        writer.write_cells({row.student.text(u"code"_s), row.student.text(u"full_name"_s),
                            row.student.text(u"parent_name"_s), row.student.text(u"parent_phone"_s),
                            months.join(u", "_s), row.total});
        total += row.total;
    }
    // The empty cells keep the grand total under the last column, where each student's total
    // stands.
    writer.write_total_cells({u"Tổng cộng"_s, u"%1 học sinh"_s.arg(debts.value->size()), QString(),
                              QString(), QString(), total});
    // Failure to write the file is tested once, here at the end, so success must not be reported
    // before close() has returned true.
    if (!writer.close())
        return R::failure(u"Không thể ghi file Excel."_s);
    const int count = int(debts.value->size());
    return R::success(u"Đã xuất %1 học sinh còn nợ."_s.arg(count), count);
}

// Writes the bill rows of get_month in their order on the page. Cancelled bills are among them,
// with nothing left to pay, and count in the returned number.
ResultWith<int> TuitionService::export_month(const QString &month, const QString &class_id,
                                             const QString &path, const Actor &actor) const
{
    using R = ResultWith<int>;
    const auto found = get_month(month, class_id, actor);
    if (!found.ok)
        return R::failure(found.message);
    XlsxWriter writer(path, u"Học phí %1"_s.arg(month));
    writer.write_header(BILL_COLUMNS, {10, 28, 12, 10, 14, 14, 14, 14, 12, 14});
    for (const BillRow &row : found.value->bills) {
        // A bill without a due date gets a null date in its cell, and its row is written all the
        // same.
        const auto due = row.bill.get(u"due_date"_s).as_date();
        writer.write_cells({row.student_code, row.student_name, row.class_code,
                            models::month_label(month), row.bill.get(u"amount"_s).as_int64(),
                            row.bill.get(u"discount"_s).as_int64(), row.paid, row.left,
                            due ? due->to_qdate() : QDate(), row.state});
    }
    if (!writer.close())
        return R::failure(u"Không thể ghi file Excel."_s);
    const int count = int(found.value->bills.size());
    return R::success(u"Đã xuất %1 phiếu học phí."_s.arg(count), count);
}

} // namespace vantora
