/*
 * Builds A5 payslips for teachers and for staff, who differ in their head and in the first rows of
 * their table. Each add_to makes the head with payslip_head and the table with payslip_table, then
 * passes both to add_payslip_sheet, which appends the closing fields and adds the sheet with its
 * signatures. The total is printed as the payslip gives it and is not computed from the rows, so
 * whoever fills the struct must keep the two in agreement.
 */
#include "documents/payslip_document.h"

#include "documents/document_html.h"
#include "utils/money.h"

using namespace Qt::StringLiterals;

namespace vantora::documents {

namespace {

using H = DocumentBuilder;

// Above the table: who is paid (the position when there is one) and the day it was paid, or not
// yet.
QString payslip_head(const QString &caption, const QString &name, const QString &position,
                     bool paid, const QDateTime &paid_at)
{
    // fields_table_start only opens the table; the closing tag is appended by hand after the last
    // row, here and in add_payslip_sheet.
    QString head = fields_table_start();
    head += field_row(caption, u"<b>%1</b>"_s.arg(H::name_html(name)));
    if (!position.isEmpty())
        head += field_row(u"Chức vụ"_s, H::name_html(position));
    // The flag decides, not the time: paid_at is read only when paid is set, so an unpaid payslip
    // may leave it unset.
    head += field_row(u"Trạng thái"_s,
                      paid ? u"Đã trả lương ngày %1"_s.arg(paid_at.toString(u"dd/MM/yyyy"_s))
                           : u"Chưa trả"_s);
    head += u"</table>"_s;
    return head;
}

// A payslip's table: its own rows, then the bonus, the deduction (a sign only before something
// taken off: no "−0 đ") and "Thực lĩnh", their amounts in the last column like the others'.
QString payslip_table(const QStringList &headers, QList<QStringList> rows,
                      const QList<int> &amount_columns, const QStringList &widths,
                      std::int64_t bonus, std::int64_t deduction, std::int64_t total)
{
    // The row gets as many cells as there are headers, empty but for the first and last. A
    // teacher's bonus becomes label, empty, empty, amount; a staff member's just label and amount.
    // At least two headers are needed, or the amount would overwrite the label.
    const auto add_row = [&](const QString &label, const QString &amount) {
        QStringList row(headers.size());
        row.front() = label;
        row.back() = amount;
        rows.append(row);
    };
    add_row(u"Thưởng"_s, money::format(bonus));
    // The deduction is expected as a positive number, and the minus exists in print only.
    add_row(u"Khấu trừ"_s, (deduction > 0 ? u"−"_s : QString()) + money::format(deduction));
    // Cells are HTML, which is why the bold tags work here and why callers pass names through
    // name_html first.
    add_row(u"<b>Thực lĩnh</b>"_s, u"<b>%1</b>"_s.arg(money::format(total)));
    return lines_table(headers, rows, amount_columns, widths);
}

// What every payslip ends with under its table (the amount in words, the note) and its sheet:
// the month, the receiver's, the preparer's and the center's signatures.
void add_payslip_sheet(DocumentBuilder &builder, QString body, const QString &head,
                       const QDate &month, std::int64_t total, const QString &note,
                       const QString &receiver, const QString &prepared_by)
{
    body += fields_table_start(true);
    // The words come from the same total as the "Thực lĩnh" row, so figures and words cannot
    // differ.
    body += field_row(u"Bằng chữ"_s, u"<i>%1</i>"_s.arg(H::html(money::in_words(total))));
    if (!note.isEmpty())
        body += field_row(u"Ghi chú"_s, H::html(note));
    body += u"</table>"_s;
    // The head travels in a field of its own, apart from the body that holds the table and closing
    // fields.
    builder.add_sheet({.title = u"PHIẾU LƯƠNG"_s,
                       .subtitle = u"Tháng %1"_s.arg(month.toString(u"MM/yyyy"_s)),
                       .body_html = body,
                       .signatures = {{u"Người nhận"_s, receiver, false},
                                      {u"Người lập phiếu"_s, prepared_by, false},
                                      {u"Đại diện trung tâm"_s, QString(), true}},
                       .stamp = {},
                       .head_html = head,
                       .center_note = false});
}

} // namespace

void PayslipDocument::add_to(DocumentBuilder &builder, const PayslipPrint &payslip)
{
    // Teachers have no position to show; the empty string makes payslip_head leave that row out.
    const QString head = payslip_head(u"Giáo viên"_s, payslip.teacher_name, QString(), payslip.paid,
                                      payslip.paid_at);
    QList<QStringList> rows;
    std::int64_t earned = 0;
    for (const PayslipLinePrint &line : payslip.lines) {
        // A class without a rate shows a text in that column, yet its amount is still printed and
        // counted. The amount is taken from the line, not worked out as lessons times rate.
        rows.append({u"%1 – %2"_s.arg(H::name_html(line.class_code), H::name_html(line.class_name)),
                     QString::number(line.lessons),
                     line.rate ? money::format(*line.rate) : u"Chưa có đơn giá"_s,
                     money::format(line.amount)});
        earned += line.amount;
    }
    // The subtotal covers teaching only and must stand before payslip_table appends bonus and
    // deduction. Lines of 1,600,000 and 900,000 give 2,500,000 here, whatever the total below.
    rows.append({u"Cộng tiền dạy"_s, QString(), QString(), money::format(earned)});
    // Amount columns count from 0, so 1 to 3 are all but the class. The given widths add up to
    // 57%, which leaves 43% for the class column with its empty width.
    const QString body = payslip_table({u"Lớp"_s, u"Số buổi"_s, u"Đơn giá"_s, u"Thành tiền"_s},
                                       rows, {1, 2, 3}, {QString(), u"13%"_s, u"20%"_s, u"24%"_s},
                                       payslip.bonus, payslip.deduction, payslip.total);
    add_payslip_sheet(builder, body, head, payslip.month, payslip.total, payslip.note,
                      payslip.teacher_name, payslip.paid_by_name);
}

void PayslipDocument::add_to(DocumentBuilder &builder, const StaffPayslipPrint &payslip)
{
    const QString head =
        payslip_head(u"Nhân viên"_s, payslip.name, payslip.position, payslip.paid, payslip.paid_at);
    // Two own rows and the three from payslip_table make five. There is no subtotal, unlike in the
    // teacher's table.
    const QString body = payslip_table(
        {u"Khoản"_s, u"Số tiền"_s},
        {{u"Lương cơ bản (%1)"_s.arg(H::html(payslip.worked)), money::format(payslip.base)},
         {u"Phụ cấp"_s, money::format(payslip.allowance)}},
        {1}, {QString(), u"30%"_s}, payslip.bonus, payslip.deduction, payslip.total);
    add_payslip_sheet(builder, body, head, payslip.month, payslip.total, payslip.note, payslip.name,
                      payslip.paid_by_name);
}

DocumentBuilder PayslipDocument::build(const Letterhead &letterhead,
                                       const StaffPayslipPrint &payslip)
{
    DocumentBuilder builder(letterhead, DocumentBuilder::a5_portrait());
    add_to(builder, payslip);
    return builder;
}

QString PayslipDocument::file_name(const StaffPayslipPrint &payslip)
{
    // The month is written with a dash here and with a slash in the subtitle, since a slash in a
    // file name would part directories.
    return DocumentBuilder::pdf_name(
        u"PL_%1_%2"_s.arg(payslip.name, payslip.month.toString(u"MM-yyyy"_s)));
}

DocumentBuilder PayslipDocument::build(const Letterhead &letterhead,
                                       const QList<PayslipPrint> &payslips)
{
    DocumentBuilder builder(letterhead, DocumentBuilder::a5_portrait());
    // Sheets follow the order of the list; an empty list adds none.
    for (const PayslipPrint &payslip : payslips)
        add_to(builder, payslip);
    return builder;
}

QString PayslipDocument::file_name(const PayslipPrint &payslip)
{
    return DocumentBuilder::pdf_name(
        u"PL_%1_%2"_s.arg(payslip.teacher_name, payslip.month.toString(u"MM-yyyy"_s)));
}

} // namespace vantora::documents
