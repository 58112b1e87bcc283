/*
 * Draws a week's classes as a table of seven day columns with one cell each, on an A4 landscape
 * page. build sorts a copy of the slots, writes dated headings counted from monday, then fills
 * each cell with the blocks slot_html makes. The date is used as given and must be a Monday, since
 * the weekday names are fixed while the dates are counted from it.
 */
#include "documents/timetable_document.h"

#include "documents/document_html.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vantora::documents {

namespace {

const QStringList WEEKDAYS = {u"Thứ Hai"_s, u"Thứ Ba"_s,  u"Thứ Tư"_s,  u"Thứ Năm"_s,
                              u"Thứ Sáu"_s, u"Thứ Bảy"_s, u"Chủ nhật"_s};

QString slot_html(const ScheduleSlot &slot)
{
    using H = DocumentBuilder;
    QString out = u"<p style=\"margin:0 0 6px 0;\"><b>%1–%2</b><br><b>%3</b> %4"_s.arg(
        H::html(slot.start), H::html(slot.end), H::name_html(slot.class_code),
        H::name_html(slot.class_name));
    if (!slot.teacher_name.isEmpty())
        out += u"<br><span class=\"muted\">GV: %1</span>"_s.arg(H::name_html(slot.teacher_name));
    if (!slot.room.isEmpty())
        out += u"<br><span class=\"muted\">Phòng: %1</span>"_s.arg(H::name_html(slot.room));
    return out + u"</p>"_s;
}

} // namespace

DocumentBuilder TimetableDocument::build(const Letterhead &letterhead, const QDate &monday,
                                         const QList<ScheduleSlot> &slots,
                                         const QString &filter_text)
{
    QList<ScheduleSlot> sorted = slots;
    // Start times compare as text, so they need a leading zero: "08:00" sorts before "10:00", but
    // "8:00" would sort after it. Slots equal in day and start keep the caller's order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) {
        return std::tie(a.weekday, a.start) < std::tie(b.weekday, b.start);
    });
    QString body = lines_table_start() + u"<thead><tr>"_s;
    for (int day = 0; day < 7; ++day)
        body += u"<th width=\"14.28%\" align=\"center\">%1<br>%2</th>"_s.arg(
            WEEKDAYS[day], monday.addDays(day).toString(u"dd/MM"_s));
    body += u"</tr></thead><tr>"_s;
    // Slots number their weekdays from 1 for Monday to 7 for Sunday, while WEEKDAYS and the
    // headings above count from 0.
    for (int day = 1; day <= 7; ++day) {
        body += u"<td valign=\"top\">"_s;
        for (const ScheduleSlot &slot : sorted)
            if (slot.weekday == day)
                body += slot_html(slot);
        body += u"</td>"_s;
    }
    body += u"</tr></table>"_s;
    if (sorted.isEmpty())
        body += u"<p align=\"center\">Chưa có lớp nào có lịch học.</p>"_s;

    // The year appears once, with the last day: Monday 21/12/2026 gives "Tuần 21/12 – 27/12/2026".
    QString subtitle = u"Tuần %1 – %2"_s.arg(monday.toString(u"dd/MM"_s),
                                             monday.addDays(6).toString(u"dd/MM/yyyy"_s));
    if (!filter_text.isEmpty())
        subtitle += u" · "_s + filter_text;
    DocumentBuilder builder(letterhead, DocumentBuilder::a4_landscape());
    builder.add_sheet({.title = u"LỊCH HỌC TRONG TUẦN"_s,
                       .subtitle = subtitle,
                       .body_html = body,
                       .signatures = {},
                       .stamp = {}});
    return builder;
}

QString TimetableDocument::file_name(const QDate &monday)
{
    return DocumentBuilder::pdf_name(u"LichHoc_%1"_s.arg(monday.toString(u"dd-MM-yyyy"_s)));
}

} // namespace vantora::documents
