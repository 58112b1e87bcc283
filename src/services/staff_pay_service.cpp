/*
 * Closes and pays the monthly salaries of a center's staff. A month without a payslip is computed
 * from the staff record; closing it stores the amounts as a payslip, and paying marks that payslip
 * paid without computing it again. Both writes carry the revision the caller last saw, so a change
 * made elsewhere in between is not overwritten. When a write does not go through, the payslip is
 * read again to tell the caller's own earlier write from someone else's. The sheet, the single row
 * and the export all build their rows through `_row`.
 */
#include "services/staff_pay_service.h"

#include "models/base.h"
#include "models/cash_entry.h"
#include "models/pay.h"
#include "models/staff_record.h"
#include "models/stored_money.h"
#include "services/pay_service.h"
#include "services/server_time.h"
#include "store/database_error.h"
#include "utils/clean_text.h"
#include "utils/id_text.h"
#include "utils/money.h"
#include "utils/study_constants.h"
#include "utils/text_order.h"
#include "utils/xlsx_writer.h"

#include <QFileInfo>

#include <QHash>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

const QString MODULE = u"staff"_s;
const QString NO_RIGHT = u"Bạn không có quyền trả lương nhân viên."_s;
const QString NOT_FOUND = u"Không tìm thấy hồ sơ nhân sự."_s;
const QString INVALID_MONTH = u"Tháng không hợp lệ."_s;

// Blank means zero, while text that cannot be read gives no value, so the caller can refuse it
// instead of paying nothing.
std::optional<std::int64_t> optional_money(const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::int64_t{0};
    return money::parse(text);
}

// A missing or unreadable amount counts as 0 here. Where that difference matters, as before a
// payment, `stored_money` is called directly.
std::int64_t money_of(const store::Document &doc, const QString &key)
{
    return models::stored_money(doc.get(key)).value_or(0);
}

} // namespace

bool StaffPayRow::hourly() const
{
    return contract == models::CONTRACT_HOURLY;
}

// A teacher is refused even with the income permission, and a center administrator passes without
// it. An actor without a center is refused whatever the role.
bool StaffPayService::can_pay(const Actor &actor)
{
    if (actor.center_id.isEmpty() || actor.role == UserRole::TEACHER)
        return false;
    return actor.role == UserRole::CENTER_ADMIN || actor.has_permission(u"income"_s);
}

// A record of another center gives the same answer as one that does not exist. The methods that
// take a staff id rely on this check to stay within the actor's center.
std::optional<store::Document> StaffPayService::_record(const QString &staff_id,
                                                        const Actor &actor) const
{
    auto record = records_.find_by_id(staff_id);
    if (!record || id_text(record->get(u"center_id"_s)) != actor.center_id)
        return std::nullopt;
    return record;
}

// `payslip` may be null, and then the amounts are computed from the record. Otherwise the stored
// amounts win, so a later change of salary does not alter a closed month. The name, salary and
// days worked come from the record in both cases.
StaffPayRow StaffPayService::_row(const store::Document &record, const Period &month,
                                  const store::Document *payslip)
{
    const models::StaffRecordData data = models::staff_record_data(record);
    StaffPayRow row;
    row.staff_id = id_text(record.get(u"_id"_s));
    row.full_name = data.full_name;
    row.position = data.position;
    row.contract = data.contract;
    row.base_salary = data.base_salary;
    row.days_worked = staff_days_worked(data.start_on, data.end_on, month);
    row.month_days = static_cast<int>(month.first.daysTo(month.last)) + 1;
    if (!payslip) {
        // An hourly contract keeps a base of 0 here, since its hours are only known once the month
        // is closed.
        if (!row.hourly())
            row.amounts.base = prorated_base(data.base_salary, data.start_on, data.end_on, month);
        return row;
    }
    row.payslip_id = id_text(payslip->get(u"_id"_s));
    row.amounts.base = money_of(*payslip, u"base"_s);
    // Hours are stored as a decimal number, and 0.29 × 100 comes out just under 29, which
    // truncation would turn into 28. A negative value counts as 0.
    row.amounts.hour_hundredths =
        std::llround(std::max(0.0, payslip->get(u"hours"_s).as_double()) * 100.0);
    row.amounts.allowance = money_of(*payslip, u"allowance"_s);
    row.amounts.bonus = money_of(*payslip, u"bonus"_s);
    row.amounts.deduction = money_of(*payslip, u"deduction"_s);
    row.note = payslip->text(u"note"_s);
    row.status = payslip->text(u"status"_s);
    row.method = payslip->text(u"method"_s);
    if (const auto at = payslip->get(u"paid_at"_s).as_datetime())
        row.paid_at = at->to_qdatetime().toLocalTime();
    // Callers hand this number back as `seen` when they close or pay.
    row.revision = StaffPayslipRepository::revision(*payslip, StaffPayslipRepository::REVISION);
    return row;
}

ResultWith<StaffPaySheet> StaffPayService::month_sheet(const QString &month,
                                                       const Actor &actor) const
{
    using R = ResultWith<StaffPaySheet>;
    if (!can_pay(actor))
        return R::failure(NO_RIGHT);
    const auto period = Period::from_month_key(month);
    if (!period)
        return R::failure(INVALID_MONTH);
    const std::vector<store::Document> records = records_.find_by_center(actor.center_id);
    // One read brings the payslips of the whole month. Keyed by staff id, they are matched to the
    // records without a query per person.
    QHash<QString, store::Document> payslips;
    for (store::Document &payslip : payslips_.find_month(actor.center_id, month))
        payslips.insert(id_text(payslip.get(u"staff_id"_s)), std::move(payslip));
    StaffPaySheet sheet;
    sheet.month = month;
    for (const store::Document &record : records) {
        const auto stored = payslips.constFind(id_text(record.get(u"_id"_s)));
        // This points into the hash, which is not changed during the loop, so the pointer stays
        // valid while the row is built.
        const store::Document *payslip = stored == payslips.constEnd() ? nullptr : &*stored;
        StaffPayRow row = _row(record, *period, payslip);
        // Those not employed in the month, or without a salary, have no pay unless closed.
        if (!payslip && (row.days_worked == 0 || row.base_salary <= 0))
            continue;
        // The total is added first, because the next line moves the row away.
        sheet.total += row.total();
        sheet.rows.push_back(std::move(row));
    }
    // People whose names sort alike keep the order in which their records were read.
    std::stable_sort(sheet.rows.begin(), sheet.rows.end(),
                     [](const StaffPayRow &a, const StaffPayRow &b) {
                         return person_sort_key(a.full_name) < person_sort_key(b.full_name);
                     });
    return R::success({}, std::move(sheet));
}

ResultWith<StaffPayRow> StaffPayService::get_row(const QString &staff_id, const QString &month,
                                                 const Actor &actor) const
{
    using R = ResultWith<StaffPayRow>;
    if (!can_pay(actor))
        return R::failure(NO_RIGHT);
    const auto period = Period::from_month_key(month);
    if (!period)
        return R::failure(INVALID_MONTH);
    const auto record = _record(staff_id, actor);
    if (!record)
        return R::failure(NOT_FOUND);
    // The payslip is looked up by staff id and month alone, so the record's center has to be
    // checked before this.
    const auto payslip = payslips_.find_of(staff_id, month);
    return R::success({}, _row(*record, *period, payslip ? &*payslip : nullptr));
}

// Computes the month afresh and stores it as a payslip, either new or over an unpaid one. `seen`
// is the revision the caller last read, 0 for no payslip. A repeat of a close that was already
// stored with the same amounts succeeds.
Result StaffPayService::close_month(const QString &staff_id, const QString &month,
                                    const StaffPayInput &input, std::int64_t seen,
                                    const Actor &actor)
{
    if (!can_pay(actor))
        return Result::failure(NO_RIGHT);
    const auto period = Period::from_month_key(month);
    if (!period)
        return Result::failure(INVALID_MONTH);
    const auto record = _record(staff_id, actor);
    if (!record)
        return Result::failure(NOT_FOUND);
    const auto allowance = optional_money(input.allowance);
    const auto bonus = optional_money(input.bonus);
    const auto deduction = optional_money(input.deduction);
    if (!allowance || !bonus || !deduction)
        return Result::failure(money::invalid_message());
    // The hours are checked for each kind of contract, though only an hourly one uses them. Blank
    // passes as 0.
    const auto hours = parse_hours(input.hours);
    if (!hours)
        return Result::failure(u"Số giờ không hợp lệ (0 – 744, tối đa hai chữ số thập phân)."_s);
    // Passing no payslip makes `_row` ignore amounts stored earlier, so closing a draft again
    // picks up a salary or employment dates changed since.
    const StaffPayRow computed = _row(*record, *period, nullptr);
    const QString name = computed.full_name;
    if (computed.days_worked == 0)
        return Result::failure(u"%1 không làm việc trong tháng %2."_s.arg(name, period->label()));
    // The base here is the prorated salary. For an hourly contract it is still 0 and is replaced
    // below: a rate of 50,000 with 12,5 hours (1250) gives 625,000.
    StaffPayAmounts amounts{computed.amounts.base, 0, *allowance, *bonus, *deduction};
    if (computed.hourly()) {
        amounts.hour_hundredths = *hours;
        amounts.base = hourly_base(computed.base_salary, *hours);
    }
    // A total of exactly 0 can be closed, though `pay_month` will refuse to pay it. A base of
    // 5,000,000 with an allowance of 200,000 and a deduction of 5,300,000 comes to -100,000 and is
    // refused.
    if (amounts.total() < 0)
        return Result::failure(u"Khấu trừ không được lớn hơn tổng thu nhập."_s);

    // The same fields are written to the payslip and compared with the stored one in `settle`,
    // which is how a repeated close is recognised.
    const store::Document fields =
        models::staff_pay_fields(amounts.base, amounts.hour_hundredths, amounts.allowance,
                                 amounts.bonus, amounts.deduction, input.note);
    const auto closed = [&] {
        audit_.log(actor.id, actor.name,
                   u"Chốt lương nhân viên %1 tháng %2"_s.arg(name, period->label()), MODULE,
                   {{u"staff_id"_s, models::to_object_id(staff_id)},
                    {u"month"_s, month},
                    {u"total"_s, amounts.total()}},
                   actor.center_id);
        return Result::success(u"Đã chốt lương %1 tháng %2: %3."_s.arg(
            name, period->label(), money::format(amounts.total())));
    };
    const auto changed_elsewhere = [&] {
        return Result::failure(u"Phiếu lương %1 tháng %2 vừa được thay đổi ở máy khác. Vui lòng "
                               u"tải lại."_s.arg(name, period->label()));
    };
    // What this close finds stored: its own write after a lost reply, or another's.
    const auto settle = [&](const std::optional<store::Document> &stored) {
        // Paid is tested before the amounts are compared, so closing a paid month is refused even
        // when the figures are identical.
        if (stored && stored->text(u"status"_s) == models::PAYSLIP_PAID)
            return Result::failure(u"Phiếu lương %1 tháng %2 đã trả, không thể thay đổi."_s.arg(
                name, period->label()));
        if (stored && models::holds(*stored, fields))
            return closed();
        return changed_elsewhere();
    };
    const auto stored = payslips_.find_of(staff_id, month);
    if (!stored) {
        // The caller saw a payslip that is no longer there, so a new one is not created in its
        // place.
        if (seen != 0)
            return changed_elsewhere();
        try {
            payslips_.insert(models::build_staff_payslip_doc(actor.center_id, staff_id, month,
                                                             fields, server_now()));
        } catch (const store::DatabaseError &error) {
            // Another close can insert between the lookup and this insert. The duplicate key then
            // leads to reading what was stored and judging it; other database errors go on to the
            // caller.
            if (error.kind() != store::DatabaseError::Kind::duplicate_key)
                throw;
            return settle(payslips_.find_of(staff_id, month));
        }
        return closed();
    }
    const QString payslip_id = id_text(stored->get(u"_id"_s));
    // With `seen` 3 and a stored revision of 4, nothing is written: `settle` reports success if
    // the stored fields already equal these, otherwise a change made elsewhere.
    if (stored->text(u"status"_s) == models::PAYSLIP_PAID ||
        StaffPayslipRepository::revision(*stored, StaffPayslipRepository::REVISION) != seen)
        return settle(stored);
    // Only a draft is written over: a payment in between leaves the revision moved on.
    if (!payslips_.update_at_revision(payslip_id, StaffPayslipRepository::REVISION, seen, fields))
        return settle(payslips_.find_by_id(payslip_id));
    return closed();
}

// Pays the amounts as they were closed; a salary changed since then has no effect. The month must
// have been closed first, and `seen` must be the revision of that payslip.
Result StaffPayService::pay_month(const QString &staff_id, const QString &month, std::int64_t seen,
                                  const QString &method, const Actor &actor)
{
    if (!can_pay(actor))
        return Result::failure(NO_RIGHT);
    const auto period = Period::from_month_key(month);
    if (!period)
        return Result::failure(INVALID_MONTH);
    if (method != models::METHOD_CASH && method != models::METHOD_TRANSFER)
        return Result::failure(u"Hình thức thanh toán không hợp lệ."_s);
    const auto record = _record(staff_id, actor);
    if (!record)
        return Result::failure(NOT_FOUND);
    const QString name = record->text(u"full_name"_s);
    const auto stored = payslips_.find_of(staff_id, month);
    if (!stored)
        return Result::failure(u"Chưa chốt lương %1 tháng %2."_s.arg(name, period->label()));
    const QString payslip_id = id_text(stored->get(u"_id"_s));
    // Runs both for a payment just made and for an earlier one found again, hence `log_once` with
    // the payslip's id instead of a plain log entry.
    const auto paid = [&](const store::Document &slip) {
        const QString amount = money::format(money_of(slip, u"total"_s));
        audit_.log_once(*slip.get(u"_id"_s).as_object_id(), actor.id, actor.name,
                        u"Trả lương nhân viên %1 tháng %2: %3"_s.arg(name, period->label(), amount),
                        MODULE,
                        {{u"staff_id"_s, models::to_object_id(staff_id)},
                         {u"month"_s, month},
                         {u"total"_s, money_of(slip, u"total"_s)}},
                        actor.center_id);
        return Result::success(
            u"Đã trả lương %1 tháng %2: %3."_s.arg(name, period->label(), amount));
    };
    // Paid by this user from the revision the screen showed: this payment found again after a
    // lost reply.
    const auto settle = [&](const std::optional<store::Document> &slip) {
        if (slip && slip->text(u"status"_s) == models::PAYSLIP_PAID) {
            // A payment moves the revision up by one: seen at 4, this user's own payment is found
            // at 5. Paid by someone else, or at another revision, it is reported as already paid.
            if (id_text(slip->get(u"paid_by"_s)) == actor.id &&
                StaffPayslipRepository::revision(*slip, StaffPayslipRepository::REVISION) ==
                    seen + 1)
                return paid(*slip);
            return Result::failure(
                u"Phiếu lương %1 tháng %2 đã được trả."_s.arg(name, period->label()));
        }
        return Result::failure(u"Phiếu lương %1 tháng %2 vừa được thay đổi ở máy khác. Vui lòng "
                               u"tải lại trước khi trả."_s.arg(name, period->label()));
    };
    // An already paid payslip goes to `settle` too, since it may be this very payment sent a
    // second time.
    if (stored->text(u"status"_s) == models::PAYSLIP_PAID ||
        StaffPayslipRepository::revision(*stored, StaffPayslipRepository::REVISION) != seen)
        return settle(stored);
    // Read without a default, so an unreadable total is refused just like zero or a negative one.
    const auto total = models::stored_money(stored->get(u"total"_s));
    if (!total || *total <= 0)
        return Result::failure(u"Phiếu lương chưa có số tiền để trả."_s);
    // The revision is passed along with the write because the payslip may have changed since it
    // was read above. On failure the fresh copy decides the message.
    if (!payslips_.mark_paid(payslip_id, seen, method,
                             store::DateTime::from_qdatetime(server_now()), actor.id))
        return settle(payslips_.find_by_id(payslip_id));
    // The copy read before the payment will do here, as only its id and total are used.
    return paid(*stored);
}

Result StaffPayService::export_month(const QString &month, const QString &path,
                                     const Actor &actor) const
{
    // Going through `month_sheet` gives the file the same permission check, rows, order and total
    // as the screen. On failure the writer is not created.
    const auto sheet = month_sheet(month, actor);
    if (!sheet.ok)
        return Result::failure(sheet.message);
    const QString file_name = QFileInfo(path).fileName();
    XlsxWriter writer(path, u"Lương nhân viên %1"_s.arg(month));
    writer.write_header({u"Nhân viên"_s, u"Chức vụ"_s, u"Hợp đồng"_s, u"Ngày làm"_s, u"Số giờ"_s,
                         u"Lương cơ bản"_s, u"Phụ cấp"_s, u"Thưởng"_s, u"Khấu trừ"_s, u"Tổng"_s,
                         u"Trạng thái"_s},
                        {28, 18, 16, 10, 9, 14, 12, 12, 12, 14, 12});
    using Cell = XlsxWriter::Cell;
    // Hours are kept in hundredths and written as a decimal, 1250 as 12.5. Monthly contracts get
    // an empty cell, which does not read as zero hours.
    for (const StaffPayRow &row : sheet.value->rows)
        writer.write_cells(QList<Cell>{
            row.full_name, row.position, option_label(models::STAFF_CONTRACTS, row.contract),
            XlsxWriter::Number{row.days_worked},
            row.hourly() ? Cell(XlsxWriter::Decimal{
                               static_cast<double>(row.amounts.hour_hundredths) / 100.0})
                         : Cell(QString()),
            row.amounts.base, row.amounts.allowance, row.amounts.bonus, row.amounts.deduction,
            row.total(), pay_status_label(row.status)});
    // The blanks keep the sum in the tenth column, under the row totals; a column added to the
    // header needs one here as well.
    writer.write_total_cells({u"Tổng cộng"_s, QString(), QString(), QString(), QString(), QString(),
                              QString(), QString(), QString(), sheet.value->total});
    // Success is reported only after the writer has closed without failure.
    if (!writer.close())
        return Result::failure(u"Không ghi được file %1."_s.arg(file_name));
    return Result::success(
        u"Đã xuất bảng lương nhân viên tháng %1 ra file %2."_s.arg(month_label(month), file_name));
}

} // namespace vantora
