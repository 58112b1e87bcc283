/*
 * Lays out a student's month as a report card with three numbered sections: attendance, marked
 * work and the teacher's comment. build opens an A4 document and add_to appends one sheet per
 * card, in the order given. The average, homework rate and tuition arrive as finished text, so the
 * work here is formatting. Marked work and comment keep their headings when empty and print a
 * sentence instead, so the numbering is the same on each card.
 */
#include "documents/report_card_document.h"

#include "documents/document_html.h"
#include "utils/period.h"

using namespace Qt::StringLiterals;

namespace vantora::documents {

namespace {

// Puts the title into the markup as it is, so a caller passes fixed text or text already escaped.
QString section(const QString &title)
{
    return u"<p style=\"margin-top:6px; margin-bottom:2px;\"><b>%1</b></p>"_s.arg(title);
}

} // namespace

void ReportCardDocument::add_to(DocumentBuilder &builder, const ReportCardRecord &card)
{
    using H = DocumentBuilder;
    QString body = u"<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\">"_s;
    body += field_row(u"Học sinh"_s, u"<b>%1</b> (%2)"_s.arg(H::html(card.student_name),
                                                             H::html(card.student_code)));
    body +=
        field_row(u"Lớp"_s, u"%1 – %2"_s.arg(H::html(card.class_code), H::html(card.class_name)));
    if (!card.teacher_name.isEmpty())
        body += field_row(u"Giáo viên"_s, H::html(card.teacher_name));
    body += u"</table>"_s;

    const models::AttendanceCounts &attendance = card.attendance;
    body += section(u"1. Chuyên cần"_s);
    // One row of five counts; the index list marks all five columns as numeric.
    body += lines_table(
        {u"Số buổi"_s, u"Có mặt"_s, u"Đi muộn"_s, u"Vắng có phép"_s, u"Vắng không phép"_s},
        {{QString::number(attendance.total()), QString::number(attendance.present),
          QString::number(attendance.late), QString::number(attendance.excused),
          QString::number(attendance.absent)}},
        {0, 1, 2, 3, 4});

    body += section(u"2. Kết quả học tập"_s);
    if (card.items.isEmpty()) {
        body += u"<p>Chưa có bài nào được chấm trong tháng.</p>"_s;
    } else {
        QList<QStringList> rows;
        for (const ReportCardRecord::Item &item : card.items)
            rows.append({item.assigned_on.toString(u"dd/MM/yyyy"_s), H::html(item.title),
                         H::html(item.mark)});
        body += lines_table({u"Ngày giao"_s, u"Bài"_s, u"Kết quả"_s}, rows, {2},
                            {u"18%"_s, QString(), u"20%"_s});
    }
    body += u"<p style=\"margin-top:4px;\">Điểm trung bình: <b>%1</b> &nbsp;·&nbsp; Tỉ lệ làm "
            "bài tập: <b>%2</b></p>"_s.arg(H::html(card.average), H::html(card.homework));

    body += section(u"3. Nhận xét của giáo viên"_s);
    body += u"<p style=\"margin-top:0px;\">%1</p>"_s.arg(
        card.comment.isEmpty() ? u"<i>Chưa có nhận xét.</i>"_s : H::html(card.comment));
    // Tuition is optional: empty text leaves the paragraph out altogether.
    if (!card.tuition.isEmpty())
        body += u"<p style=\"margin-top:4px;\"><b>%1</b></p>"_s.arg(H::html(card.tuition));

    builder.add_sheet({.title = u"PHIẾU LIÊN LẠC"_s,
                       .subtitle = u"Tháng %1"_s.arg(month_label(card.month)),
                       .body_html = body,
                       .signatures = {{u"Giáo viên"_s, card.teacher_name, false},
                                      {u"Phụ huynh học sinh"_s, QString(), false}},
                       .stamp = {}});
}

DocumentBuilder ReportCardDocument::build(const Letterhead &letterhead,
                                          const std::vector<ReportCardRecord> &cards)
{
    DocumentBuilder builder(letterhead, DocumentBuilder::a4_portrait());
    for (const ReportCardRecord &card : cards)
        add_to(builder, card);
    return builder;
}

QString ReportCardDocument::file_name(const std::vector<ReportCardRecord> &cards)
{
    // front() on an empty vector is undefined, so the empty case must return before the month is
    // read.
    if (cards.empty())
        return DocumentBuilder::pdf_name(u"PhieuLienLac"_s);
    // A slash would act as a folder separator in a file name, so 04/2024 becomes 04-2024. The
    // first card gives the month for the whole set, so the cards must share it.
    const QString month = month_label(cards.front().month).replace(u'/', u'-');
    if (cards.size() == 1)
        return DocumentBuilder::pdf_name(u"PLL_%1_%2"_s.arg(cards.front().student_code, month));
    // Several cards are named by the first one's class, so they are expected to come from one
    // class.
    return DocumentBuilder::pdf_name(u"PLL_%1_%2"_s.arg(cards.front().class_code, month));
}

} // namespace vantora::documents
