/*
 * Copies service records into the structs that the receipt, tuition notice and payslip documents
 * print. Each function builds a fresh struct and leaves its record unchanged. Month text becomes a
 * date, and payment times are moved to the center's time zone, so the printed hour does not depend
 * on the computer's own zone. The account conversion decides whether a notice can carry a QR code.
 */
#include "documents/print_records.h"

#include "models/receipt.h"
#include "models/tuition_bill.h"
#include "utils/clock.h"

using namespace Qt::StringLiterals;

namespace vantora::documents {

namespace {

// Falls back to an invalid date when the text gives no month; an invalid QDate formats as empty
// text, so the month then prints blank.
QDate month_day(const QString &month)
{
    return models::month_first_day(month).value_or(QDate());
}

} // namespace

ReceiptPrint receipt_print(const ReceiptRecord &record)
{
    ReceiptPrint print;
    print.number = record.number;
    print.paid_at = record.paid_at.toTimeZone(clock::center_zone());
    print.payer_name = record.payer_name;
    print.student_name = record.student_name;
    print.student_code = record.student_code;
    for (const ReceiptRecord::Line &line : record.lines)
        print.lines.append({line.class_code, month_day(line.month), line.amount});
    print.total = record.total;
    print.method = record.method;
    print.note = record.note;
    print.collector_name = record.collector_name;
    // A receipt never confirmed is void too, and must not pass for money received.
    print.voided = record.status != models::RECEIPT_VALID;
    print.void_reason = record.void_reason;
    return print;
}

TuitionNoticePrint notice_print(const NoticeRecord &record, const QString &prepared_by)
{
    TuitionNoticePrint print;
    print.student_name = record.student_name;
    print.student_code = record.student_code;
    print.parent_name = record.parent_name;
    print.month = month_day(record.month);
    print.due_date = record.due_date;
    // These values fill the line struct by position, so their order must follow its fields:
    // amount, discount, paid.
    for (const NoticeRecord::Line &line : record.lines)
        print.lines.append(
            {line.class_code, line.class_name, line.amount, line.discount, line.paid});
    print.prepared_by = prepared_by;
    return print;
}

std::optional<ReceivingAccount> receiving_account(const std::optional<BankAccount> &account)
{
    if (!account)
        return std::nullopt;
    return ReceivingAccount{account->bin, account->bank_name, account->account_number,
                            account->account_name};
}

PayslipPrint payslip_print(const PayslipRecord &record, const QString &prepared_by)
{
    PayslipPrint print;
    print.teacher_name = record.teacher_name;
    print.month = month_day(record.month);
    for (const PayslipLineRecord &line : record.lines)
        print.lines.append(
            {line.class_code, line.class_name, line.lessons, line.rate, line.amount});
    print.bonus = record.bonus;
    print.deduction = record.deduction;
    print.total = record.total;
    print.note = record.note;
    print.paid = record.status == u"paid"_s;
    if (record.paid_at)
        print.paid_at = record.paid_at->toTimeZone(clock::center_zone());
    // The name printed is that of the person preparing the slip, passed in by the caller, not one
    // taken from the pay record.
    print.paid_by_name = prepared_by;
    return print;
}

} // namespace vantora::documents
