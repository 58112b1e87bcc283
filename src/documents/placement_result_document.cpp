/*
 * Turns a placement test into a one-page A5 sheet in two steps. placement_result_print flattens
 * the service's sheet into plain text and numbers, then build lays those out as HTML tables and
 * hands them to a DocumentBuilder. Rows for the phone, the suggested class and the comment appear
 * only when there is something to show. file_name works from the same flattened data, so neither
 * it nor build touches the stored test.
 */
#include "documents/placement_result_document.h"

#include "documents/document_html.h"
#include "utils/money.h"
#include "utils/marks.h"

using namespace Qt::StringLiterals;

namespace vantora::documents {

DocumentBuilder PlacementResultDocument::build(const Letterhead &letterhead,
                                               const PlacementResultPrint &result)
{
    using H = DocumentBuilder;
    QString body = u"<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\">"_s;
    body += field_row(u"Họ tên"_s, u"<b>%1</b>"_s.arg(H::html(result.person_name)));
    if (!result.parent_phone.isEmpty())
        body += field_row(u"Liên hệ"_s, H::html(result.parent_phone));
    body += field_row(u"Ngày test"_s, result.taken_at.toString(u"dd/MM/yyyy HH:mm"_s));
    body += field_row(u"Môn"_s, H::html(result.subject));
    body += u"</table>"_s;

    QList<QStringList> rows;
    for (const PlacementScorePrint &score : result.scores)
        rows.append({H::html(score.skill), u"%1 / %2"_s.arg(score.score, score.max)});
    body += lines_table({u"Kỹ năng"_s, u"Điểm"_s}, rows, {1}, {QString(), u"30%"_s});

    body +=
        u"<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\" style=\"margin-top:4px;\">"_s;
    // The level row stays even without a level and shows a dash, unlike the phone and comment
    // rows, which are left out when empty.
    body += field_row(u"Trình độ"_s,
                      u"<b>%1</b>"_s.arg(H::html(result.level.isEmpty() ? u"—"_s : result.level)));
    if (result.suggested) {
        const PlacementClassPrint &klass = *result.suggested;
        // Code and name go in with one arg call, then each single-value call fills the lowest
        // marker left, so seats_left must come before the fee to land in %3.
        body += field_row(u"Lớp đề xuất"_s, u"<b>%1 – %2</b><br>Còn %3 chỗ · Học phí %4/tháng"_s
                                                .arg(H::html(klass.code), H::html(klass.name))
                                                .arg(klass.seats_left)
                                                .arg(money::format(klass.tuition_fee)));
    }
    if (!result.comment.isEmpty())
        body += field_row(u"Nhận xét"_s, H::html(result.comment));
    body += u"</table>"_s;

    DocumentBuilder builder(letterhead, DocumentBuilder::a5_portrait());
    builder.add_sheet({.title = u"PHIẾU KẾT QUẢ TEST ĐẦU VÀO"_s,
                       .subtitle = {},
                       .body_html = body,
                       .signatures = {{u"Phụ huynh"_s, {}, false},
                                      {u"Giáo viên chấm"_s, result.examiner_name, false}},
                       .stamp = {}});
    return builder;
}

QString PlacementResultDocument::file_name(const PlacementResultPrint &result)
{
    return DocumentBuilder::pdf_name(
        u"KQ_%1_%2"_s.arg(result.person_name, result.taken_at.toString(u"dd-MM-yyyy"_s)));
}

PlacementResultPrint placement_result_print(const PlacementSheet &sheet)
{
    const store::Document &test = sheet.row.test;
    PlacementResultPrint print;
    print.person_name = sheet.row.person_name;
    print.parent_phone = sheet.row.parent_phone;
    // Without a scheduled time taken_at stays an invalid QDateTime, which formats as empty text,
    // so the date row prints with no value.
    if (const auto at = test.get(u"scheduled_at"_s).as_datetime())
        print.taken_at = at->to_qdatetime().toLocalTime();
    print.subject = test.text(u"subject"_s);
    // Marks become text here and build only joins them: a score of "8,5" with a max of "10" prints
    // as "8,5 / 10".
    for (const models::SkillScore &score : sheet.scores)
        print.scores.append({score.skill, marks::format(score.score), marks::format(score.max)});
    print.level = test.text(u"level"_s);
    if (sheet.suggested)
        print.suggested =
            PlacementClassPrint{sheet.suggested->code, sheet.suggested->name,
                                sheet.suggested->seats_left, sheet.suggested->tuition_fee};
    print.comment = test.text(u"comment"_s);
    print.examiner_name = sheet.row.examiner_name;
    return print;
}

} // namespace vantora::documents
