/*
 * Prints a month's tuition notice per student on A5, with a payment QR code when money is owed and
 * an account is known. build calls add_to for each notice with the same account and stops at the
 * first failure, so the caller gets a full set or an error message. add_to works out the amount
 * left once and uses it in the table, in words and in the transfer.
 */
#include "documents/tuition_notice_document.h"

#include "documents/document_html.h"
#include "documents/qr_picture.h"
#include "utils/money.h"
#include "utils/vietqr.h"

using namespace Qt::StringLiterals;

namespace vantora::documents {

namespace {

// The HTML refers to the picture by this name. It is the same on each notice, so each sheet brings
// its own picture in its images.
const QString QR_NAME = u"vietqr"_s;

} // namespace

// Adds what is left on each line: bills with 500.000 and 300.000 still due give 800.000. No lines
// give 0, which add_to treats as paid up.
std::int64_t TuitionNoticePrint::total_left() const
{
    std::int64_t total = 0;
    for (const NoticeLinePrint &line : lines)
        total += line.left();
    return total;
}

// Adds the sheet as its last step, so a failure leaves this notice out of the builder, while
// sheets added earlier stay in it.
Result TuitionNoticeDocument::add_to(DocumentBuilder &builder, const TuitionNoticePrint &notice,
                                     const std::optional<ReceivingAccount> &account)
{
    using H = DocumentBuilder;
    const QString month = notice.month.toString(u"MM/yyyy"_s);
    const std::int64_t left = notice.total_left();

    QString head = fields_table_start();
    head += field_row(u"Học sinh"_s, u"%1 (%2)"_s.arg(H::name_html(notice.student_name),
                                                      H::name_html(notice.student_code)));
    if (!notice.parent_name.isEmpty())
        head += field_row(u"Phụ huynh"_s, H::name_html(notice.parent_name));
    head += u"</table>"_s;

    QList<QStringList> rows;
    for (const NoticeLinePrint &line : notice.lines)
        rows.append({u"%1 – %2"_s.arg(H::name_html(line.class_code), H::name_html(line.class_name)),
                     money::format(line.amount), money::format(line.discount),
                     money::format(line.paid), money::format(line.left())});
    rows.append({u"<b>Còn phải nộp</b>"_s, QString(), QString(), QString(),
                 u"<b>%1</b>"_s.arg(money::format(left))});
    // A smaller type, and the amounts as wide as they need, leave the class names room for two
    // lines: five bills then fit the page with the code.
    QString body = u"<div style=\"font-size:8pt;\">%1</div>"_s.arg(lines_table(
        {u"Lớp"_s, u"Học phí"_s, u"Giảm"_s, u"Đã nộp"_s, u"Còn lại"_s}, rows, {1, 2, 3, 4}));

    QHash<QString, QImage> images;
    // Holds bare rows without a table tag, because each branch below puts them into its own table,
    // the QR branch with the bank rows after them.
    QString summary = field_row(u"Bằng chữ"_s, u"<i>%1</i>"_s.arg(H::html(money::in_words(left))));
    if (notice.due_date.isValid())
        summary += field_row(u"Hạn nộp"_s, notice.due_date.toString(u"dd/MM/yyyy"_s));
    // Nothing left to pay is tested before a missing account when choosing the sentence, so a
    // paid-up family is not asked to pay at the center. A code is made only for an amount above
    // zero.
    if (left <= 0 || !account) {
        body += fields_table_start(true) + summary + u"</table>"_s;
        body += left <= 0
                    ? u"<p align=\"center\"><b>Đã nộp đủ học phí tháng %1.</b></p>"_s.arg(month)
                    : u"<p align=\"center\" style=\"margin-top:6px;\"><b>Vui lòng nộp học phí "
                      "tại trung tâm.</b></p>"_s;
    } else {
        // The same memo goes into the code and into the printed row, so a parent who types the
        // transfer by hand can send the same text as one who scans.
        const QString memo = vietqr::tuition_memo(notice.student_code, notice.month);
        const ResultWith<QString> payload =
            vietqr::build_payload({.bin = account->bin,
                                   .account_number = account->account_number,
                                   .amount = left,
                                   .memo = memo});
        // The value may be read only after ok is checked; the same holds for the picture below.
        if (!payload.ok)
            return Result::failure(payload.message);
        // Four pixels a module are plenty at the printed size and keep a page's picture small.
        const ResultWith<QImage> picture = QrPicture::draw(*payload.value, 4);
        if (!picture.ok)
            return Result::failure(picture.message);
        images.insert(QR_NAME, *picture.value);
        // The arg call at the end binds tighter than +, so it fills only the last literal and
        // leaves the bank details and memo joined before it alone.
        body += u"<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\" "
                "style=\"margin-top:3px;\"><tr><td valign=\"top\">"_s +
                fields_table_start() + summary +
                field_row(u"Ngân hàng"_s, H::name_html(account->bank_name)) +
                field_row(u"Số tài khoản"_s,
                          u"<b>%1</b>"_s.arg(H::name_html(account->account_number))) +
                field_row(u"Chủ tài khoản"_s, H::name_html(account->account_name)) +
                field_row(u"Số tiền"_s, u"<b>%1</b>"_s.arg(money::format(left))) +
                field_row(u"Nội dung"_s, u"<b>%1</b>"_s.arg(H::html(memo))) +
                u"</table></td><td width=\"120\" align=\"center\" valign=\"top\"><img "
                "src=\"%1\" width=\"112\" height=\"112\"><br><span class=\"muted\" "
                "style=\"font-size:7pt;\">Quét mã để chuyển khoản</span></td></tr></table>"_s.arg(
                    QR_NAME);
    }

    builder.add_sheet({.title = u"THÔNG BÁO HỌC PHÍ"_s,
                       .subtitle = u"Tháng %1"_s.arg(month),
                       .body_html = body,
                       .signatures = {{u"Người lập"_s, notice.prepared_by, false},
                                      {u"Đại diện trung tâm"_s, QString(), true}},
                       .stamp = {},
                       .head_html = head,
                       .center_note = true,
                       .images = images});
    return Result::success();
}

ResultWith<DocumentBuilder>
TuitionNoticeDocument::build(const Letterhead &letterhead, const QList<TuitionNoticePrint> &notices,
                             const std::optional<ReceivingAccount> &account)
{
    DocumentBuilder builder(letterhead, DocumentBuilder::a5_portrait());
    for (const TuitionNoticePrint &notice : notices) {
        const Result added = add_to(builder, notice, account);
        if (!added.ok)
            return ResultWith<DocumentBuilder>::failure(added.message);
    }
    return ResultWith<DocumentBuilder>::success({}, std::move(builder));
}

QString TuitionNoticeDocument::file_name(const QList<TuitionNoticePrint> &notices)
{
    if (notices.isEmpty())
        return DocumentBuilder::pdf_name(u"ThongBaoHocPhi"_s);
    // The first notice gives the month for all, so a set must share one month. One notice is named
    // after its student and month, several after the month alone, such as "TB_03-2026".
    const QString month = notices.first().month.toString(u"MM-yyyy"_s);
    if (notices.size() == 1)
        return DocumentBuilder::pdf_name(u"TB_%1_%2"_s.arg(notices.first().student_code, month));
    return DocumentBuilder::pdf_name(u"TB_%1"_s.arg(month));
}

} // namespace vantora::documents
