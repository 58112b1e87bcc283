/*
 * Turns honors into landscape A4 certificates, one framed sheet per honor, and names the PDF.
 * build is build_many with a list of one, and build_many calls add_to for each honor in list order
 * on a shared builder. add_to takes the city from that builder's letterhead, so the letterhead
 * must be set when the builder is made. honor_print comes before all this: it gathers a board
 * card, a month and a day into the struct that the certificate and the board both print.
 */
#include "documents/honor_certificate_document.h"

#include "models/honor.h"
#include "utils/period.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vantora::documents {

namespace {

using H = DocumentBuilder;

// An honor's title may be this long; printed whole.
constexpr int TITLE_LIMIT = 200;

// A text standing large on its line starts smaller the longer it is, so that a long name takes
// two lines rather than four; the sheet's own fit shrinks the rest.
qreal points_for(const QString &text, qreal largest, qreal smallest, qsizetype fits)
{
    // Up to fits characters the text keeps the largest size; beyond that the size falls in
    // proportion. With 28, 16 and 32, a name of 40 characters gets 28 * 32 / 40 = 22.4 points, and
    // one of 64 would get 14 but is held at 16. The max() also keeps an empty text from dividing
    // by zero.
    return std::clamp(largest * qreal(fits) / qreal(std::max(fits, text.size())), smallest,
                      largest);
}

QString dateline(const QString &city, const QDate &day)
{
    const QString date =
        day.isValid() ? u"ngày %1 tháng %2 năm %3"_s.arg(day.day()).arg(day.month()).arg(day.year())
                      : u"ngày …… tháng …… năm ……"_s;
    // Without a city the date opens the line, so its first letter is raised: "Ngày 5 tháng 5 năm
    // 2024". Neither form of the date is empty, so at(0) exists.
    if (city.isEmpty())
        return date.at(0).toUpper() + date.mid(1);
    return city + u", "_s + date;
}

} // namespace

void HonorCertificateDocument::add_to(DocumentBuilder &builder, const HonorCertificatePrint &honor)
{
    // The size is measured on the plain name, so whatever name_html adds does not count as length.
    QString body = u"<p align=\"center\" style=\"margin:0; font-size:16pt;\">Trao tặng em "
                   "<span style=\"font-size:%1pt; font-weight:700; color:#1E3A8A;\">%2</span>"
                   "</p>"_s.arg(points_for(honor.student_name, 28, 16, 32))
                       .arg(H::name_html(honor.student_name));
    // A title of 66 characters gets 24 * 44 / 66 = 16 points; from 76 characters on it stays at
    // 14.
    body += u"<p align=\"center\" style=\"margin-top:12px; margin-bottom:0; font-size:%1pt; "
            "font-weight:700; color:#B91C1C;\">%2</p>"_s.arg(points_for(honor.title, 24, 14, 44))
                .arg(H::html(honor.title, TITLE_LIMIT));
    if (!honor.description.isEmpty())
        body += u"<p align=\"center\" style=\"margin-top:10px; margin-bottom:0; font-size:13pt;\">"
                "<i>%1</i></p>"_s.arg(H::html(honor.description));
    QStringList details;
    if (!honor.class_code.isEmpty())
        details.append(u"Lớp "_s + H::name_html(honor.class_code));
    if (!honor.category_label.isEmpty())
        details.append(H::name_html(honor.category_label));
    if (!honor.month.isEmpty())
        details.append(u"Tháng "_s + H::name_html(month_label(honor.month)));
    if (!details.isEmpty())
        body += u"<p align=\"center\" class=\"muted\" style=\"margin-top:10px; margin-bottom:0; "
                "font-size:11pt;\">%1</p>"_s.arg(details.join(u" &nbsp;·&nbsp; "_s));

    // The city may be empty and the day invalid; dateline has a form for each case, so neither is
    // checked here.
    builder.add_sheet({.title = u"GIẤY KHEN"_s,
                       .subtitle = {},
                       .body_html = body,
                       .signatures = {{u"Đại diện trung tâm"_s, QString(), true}},
                       .stamp = {},
                       .center_note = false,
                       .dateline = dateline(builder.letterhead().city(), honor.awarded_on),
                       .framed = true});
}

DocumentBuilder HonorCertificateDocument::build(const Letterhead &letterhead,
                                                const HonorCertificatePrint &honor)
{
    return build_many(letterhead, {honor});
}

DocumentBuilder HonorCertificateDocument::build_many(const Letterhead &letterhead,
                                                     const QList<HonorCertificatePrint> &honors)
{
    // An empty list gives a builder without a sheet.
    DocumentBuilder builder(letterhead, DocumentBuilder::a4_landscape());
    for (const HonorCertificatePrint &honor : honors)
        add_to(builder, honor);
    return builder;
}

QString HonorCertificateDocument::file_name(const HonorCertificatePrint &honor)
{
    return DocumentBuilder::pdf_name(
        u"GiayKhen_%1_%2"_s.arg(honor.student_name, month_in_file_name(honor.month)));
}

QString HonorCertificateDocument::file_name(const QList<HonorCertificatePrint> &honors)
{
    // This check must come first, because first() may not be called on an empty list.
    if (honors.isEmpty())
        return DocumentBuilder::pdf_name(u"GiayKhen"_s);
    if (honors.size() == 1)
        return file_name(honors.first());
    // The month is that of the first honor, so the name fits only a list whose honors share one
    // month.
    return DocumentBuilder::pdf_name(
        u"GiayKhen_%1"_s.arg(month_in_file_name(honors.first().month)));
}

HonorCertificatePrint honor_print(const HonorCard &card, const QString &month,
                                  const QDate &awarded_on)
{
    // An unknown category becomes an empty label, which both card_html and add_to drop from their
    // details line.
    return {.student_name = card.student_name,
            .title = card.title,
            .description = card.description,
            .category_label = is_option(models::HONOR_CATEGORIES, card.category)
                                  ? option_label(models::HONOR_CATEGORIES, card.category)
                                  : QString(),
            .class_code = card.class_code,
            .month = month,
            .awarded_on = awarded_on,
            .photo_path = card.photo_path};
}

QString month_in_file_name(const QString &month)
{
    // The slash of the shown month would part directories in a path, so it becomes a dash.
    return month_label(month).replace(u'/', u'-');
}

} // namespace vantora::documents
