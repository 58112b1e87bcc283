/*
 * Prints tuition receipts, one A5 sheet each. build opens the document and calls add_to per
 * receipt; add_to can also append to a builder the caller already has. The payer and student go in
 * head_html, the lines, total, payment method and remarks in body_html. Void receipts keep their
 * full content and gain a reason row and a stamp.
 */
#include "documents/receipt_document.h"

#include "documents/document_html.h"
#include "utils/money.h"

using namespace Qt::StringLiterals;

namespace vantora::documents {

void ReceiptDocument::add_to(DocumentBuilder &builder, const ReceiptPrint &receipt)
{
    using H = DocumentBuilder;
    QString head = fields_table_start();
    head += field_row(u"Người nộp tiền"_s, H::name_html(receipt.payer_name));
    head += field_row(u"Học sinh"_s, u"%1 (%2)"_s.arg(H::name_html(receipt.student_name),
                                                      H::name_html(receipt.student_code)));
    head += u"</table>"_s;

    QList<QStringList> rows;
    for (const ReceiptLinePrint &line : receipt.lines)
        rows.append({u"Lý do nộp: Học phí lớp %1 tháng %2"_s.arg(H::name_html(line.class_code),
                                                                 line.month.toString(u"MM/yyyy"_s)),
                     money::format(line.amount)});
    // The total is the last row of the table and is taken from the receipt, not summed from the
    // lines, so the two must already agree.
    rows.append({u"<b>Tổng cộng</b>"_s, u"<b>%1</b>"_s.arg(money::format(receipt.total))});
    QString body = lines_table({u"Nội dung"_s, u"Số tiền"_s}, rows, {1}, {QString(), u"32%"_s});

    body += fields_table_start(true);
    // The words are made from the same total as the bold row, so both state one amount.
    body += field_row(u"Bằng chữ"_s, u"<i>%1</i>"_s.arg(H::html(money::in_words(receipt.total))));
    body += field_row(u"Hình thức"_s, method_label(receipt.method));
    if (!receipt.note.isEmpty())
        body += field_row(u"Ghi chú"_s, H::html(receipt.note));
    if (receipt.voided)
        body += field_row(u"Lý do hủy"_s, H::html(receipt.void_reason));
    body += u"</table>"_s;

    builder.add_sheet({.title = u"PHIẾU THU"_s,
                       .subtitle = u"Số: %1   ·   Ngày %2"_s.arg(
                           receipt.number, receipt.paid_at.toString(u"dd/MM/yyyy HH:mm"_s)),
                       .body_html = body,
                       .signatures = {{u"Người nộp tiền"_s, receipt.payer_name, false},
                                      {u"Người thu tiền"_s, receipt.collector_name, false},
                                      {u"Đại diện trung tâm"_s, QString(), true}},
                       .stamp = receipt.voided ? u"ĐÃ HỦY"_s : QString(),
                       .head_html = head});
}

DocumentBuilder ReceiptDocument::build(const Letterhead &letterhead,
                                       const QList<ReceiptPrint> &receipts)
{
    DocumentBuilder builder(letterhead, DocumentBuilder::a5_portrait());
    // An empty list gives a builder to which no sheet was added.
    for (const ReceiptPrint &receipt : receipts)
        add_to(builder, receipt);
    return builder;
}

QString ReceiptDocument::file_name(const ReceiptPrint &receipt)
{
    return DocumentBuilder::pdf_name(receipt.number);
}

QString ReceiptDocument::method_label(const QString &method)
{
    // Only the exact text "transfer" reads as a bank transfer; anything else, an empty method
    // included, prints as cash.
    return method == u"transfer"_s ? u"Chuyển khoản"_s : u"Tiền mặt"_s;
}

} // namespace vantora::documents
