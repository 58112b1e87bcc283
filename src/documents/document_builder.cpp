/*
 * Turns a list of sheets into printed pages. The sheets and pictures are held until write_pdf or
 * print picks a device; both then go through render, which lays out one QTextDocument per sheet
 * and paints it page by page. prepare fills that document with the letterhead's header, the
 * sheet's body and the signature footer. Output leaves the builder unchanged, so the same one can
 * be saved and printed.
 */
#include "documents/document_builder.h"

#include "utils/vietqr.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QTextDocument>
#include <QTextFrame>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace vantora::documents {

namespace {

// The names under which prepare registers the letterhead's pictures and by which the header and
// footer refer to them; both sides must use the same constant.
const QString LOGO = u"vantora-logo"_s;
const QString SIGNATURE = u"vantora-signature"_s;
constexpr int PDF_RESOLUTION = 300;

// Noto carries every Vietnamese letter on Linux; Windows computers have Segoe UI.
QFont document_font(qreal points)
{
    // Families are tried in this order, so a computer lacking the first one moves on to the next.
    QFont font;
    font.setFamilies({u"Noto Sans"_s, u"Segoe UI"_s, u"Arial"_s});
    font.setPointSizeF(points);
    return font;
}

QPageLayout layout_of(QPageSize::PageSizeId size, QPageLayout::Orientation orientation,
                      qreal margin_mm)
{
    return QPageLayout(QPageSize(size), orientation,
                       QMarginsF(margin_mm, margin_mm, margin_mm, margin_mm),
                       QPageLayout::Millimeter);
}

} // namespace

DocumentBuilder::DocumentBuilder(Letterhead letterhead, QPageLayout layout)
    : letterhead_(std::move(letterhead))
    , layout_(std::move(layout))
{}

QPageLayout DocumentBuilder::a5_portrait()
{
    return layout_of(QPageSize::A5, QPageLayout::Portrait, 10);
}

QPageLayout DocumentBuilder::a4_portrait()
{
    return layout_of(QPageSize::A4, QPageLayout::Portrait, 15);
}

QPageLayout DocumentBuilder::a4_landscape()
{
    return layout_of(QPageSize::A4, QPageLayout::Landscape, 10);
}

void DocumentBuilder::add_image(const QString &name, const QImage &image)
{
    images_.append({name, image});
}

void DocumentBuilder::add_sheet(Sheet sheet)
{
    sheets_.append(std::move(sheet));
}

QString DocumentBuilder::html(const QString &text)
{
    // Escaping comes first, or the inserted tags would be escaped as well: "A & B", a line break
    // and "C" give "A &amp; B<br>C".
    return text.toHtmlEscaped().replace(u'\n', u"<br>"_s);
}

QString DocumentBuilder::pdf_name(const QString &stem)
{
    // Tone marks go first so that accented letters can survive as plain ones. Whatever is still
    // outside ASCII letters, digits, "-" and "_" becomes one underscore per character: "PT/12 a"
    // gives "PT_12_a.pdf".
    QString name = vietqr::without_tone_marks(stem);
    for (QChar &c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-' && c != u'_')
            c = u'_';
    return name + u".pdf"_s;
}

Result DocumentBuilder::write_pdf(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Result::failure(
            u"Không thể lưu file %1: %2"_s.arg(QFileInfo(path).fileName(), file.errorString()));
    {
        // The block ends the writer's life before commit() closes and renames the file it writes
        // to.
        QPdfWriter writer(&file);
        writer.setResolution(PDF_RESOLUTION);
        writer.setPageLayout(layout_);
        writer.setCreator(u"Vantora"_s);
        // first() must not be called on an empty list, hence the check.
        writer.setTitle(sheets_.isEmpty() ? QString() : sheets_.first().title);
        render(writer);
    }
    // Also fails when an earlier write went wrong, for instance on a full disk; the target then
    // keeps its former content.
    if (!file.commit())
        return Result::failure(
            u"Không thể lưu file %1: %2"_s.arg(QFileInfo(path).fileName(), file.errorString()));
    return Result::success(u"Đã lưu %1."_s.arg(QDir::toNativeSeparators(path)));
}

void DocumentBuilder::print(QPrinter &printer) const
{
    // Replaces the page size, orientation and margins the printer came with, and must precede
    // render, which measures the page from the device.
    printer.setPageLayout(layout_);
    render(printer);
}

void DocumentBuilder::render(QPagedPaintDevice &device) const
{
    QPainter painter(&device);
    // The painter's origin is the printable area's corner; one sheet may fill several pages.
    const QSizeF page(device.width(), device.height());
    // Starting the painter already opens the first page, so newPage() is due before every later
    // one. The flag lives outside the sheet loop because the second sheet's first page needs a new
    // page too.
    bool first_page = true;
    for (const Sheet &sheet : sheets_) {
        QTextDocument document;
        // Set before the text is laid out, so that point sizes are turned into this device's
        // resolution and match the page size below, which is in device units.
        document.documentLayout()->setPaintDevice(&device);
        document.setPageSize(page);
        prepare(document, sheet);
        for (int index = 0; index < document.pageCount(); ++index) {
            if (!first_page)
                device.newPage();
            first_page = false;
            // The document is one tall column cut into page-high strips. On A5 at 300 dpi a strip
            // is about 2244 units high, so index 1 shows 2244 to 4488, moved up by 2244.
            const QRectF shown(0, index * page.height(), page.width(), page.height());
            painter.save();
            painter.translate(0, -shown.top());
            // Set after the move, so the clip is in document coordinates, like the strip; it keeps
            // neighbouring pages' lines out of the margins.
            painter.setClipRect(shown);
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = shown;
            document.documentLayout()->draw(&painter, context);
            // Undoes the move and the clip, so the stamp and the next page start again from the
            // printable area's corner.
            painter.restore();
            if (!sheet.stamp.isEmpty()) {
                painter.save();
                // With the origin at the page's centre, the turn by 30 degrees, rising to the
                // right, goes around that centre.
                painter.translate(page.width() / 2, page.height() / 2);
                painter.rotate(-30);
                QFont font = document_font(54);
                font.setBold(true);
                painter.setFont(font);
                // Drawn over the text, so the colour is partly transparent (150 of 255) and leaves
                // the text readable.
                painter.setPen(QColor(220, 38, 38, 150));
                // Centred on the moved origin and twice the page's width, since a slanted line can
                // be longer than the page is wide.
                const QRectF box(-page.width(), -page.height() / 4, 2 * page.width(),
                                 page.height() / 2);
                painter.drawText(box, Qt::AlignCenter, sheet.stamp);
                painter.restore();
            }
        }
    }
}

void DocumentBuilder::prepare(QTextDocument &document, const Sheet &sheet) const
{
    document.setDefaultFont(document_font(layout_.pageSize().id() == QPageSize::A5 ? 9.5 : 10));
    // The page layout already has the margins; the document's default one would add to them.
    document.setDocumentMargin(0);
    // The style sheet applies only to HTML set after it, so it must come before setHtml().
    document.setDefaultStyleSheet(u"table.lines { border-collapse: collapse; }"
                                  "table.lines th { background-color: #EEF2F7; font-weight: 600; }"
                                  "td.amount, th.amount { text-align: right; }"
                                  ".muted { color: #555555; }"_s);
    if (!letterhead_.logo.isNull())
        document.addResource(QTextDocument::ImageResource, QUrl(LOGO), letterhead_.logo);
    if (!letterhead_.signature.isNull())
        document.addResource(QTextDocument::ImageResource, QUrl(SIGNATURE), letterhead_.signature);
    // Registered after the letterhead's pictures: a caller's picture under one of their names
    // would take its place.
    for (const auto &[name, image] : images_)
        document.addResource(QTextDocument::ImageResource, QUrl(name), image);
    document.setHtml(header_html(sheet) + sheet.body_html + footer_html(sheet));
}

QString DocumentBuilder::header_html(const Sheet &sheet) const
{
    QStringList details;
    if (!letterhead_.address.isEmpty())
        details.append(u"Địa chỉ: "_s + html(letterhead_.address));
    QStringList contact;
    if (!letterhead_.phone.isEmpty())
        contact.append(u"Điện thoại: "_s + html(letterhead_.phone));
    if (!letterhead_.tax_code.isEmpty())
        contact.append(u"Mã số thuế: "_s + html(letterhead_.tax_code));
    // Phone and tax code share one line; joining a list puts the dot between them only when both
    // are there.
    if (!contact.isEmpty())
        details.append(contact.join(u" &nbsp;·&nbsp; "_s));

    QString logo_cell;
    if (!letterhead_.logo.isNull()) {
        // The logo keeps its proportions within a square of 56 points.
        const QSizeF size = letterhead_.logo.size().scaled(QSize(56, 56), Qt::KeepAspectRatio);
        // A logo of 400 x 200 becomes 56 x 28; the cell's width of 64 leaves a gap before the
        // name.
        logo_cell = u"<td width=\"64\" valign=\"middle\"><img src=\"%1\" width=\"%2\" "
                    "height=\"%3\"></td>"_s.arg(LOGO)
                        .arg(qRound(size.width()))
                        .arg(qRound(size.height()));
    }
    // All three texts go into one arg() call, which does not look for place markers in what it
    // inserts, so a name containing "%3" prints as it is.
    QString out =
        u"<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr>%1"
        "<td valign=\"middle\"><p style=\"margin:0; font-size:12pt; "
        "font-weight:700;\">%2</p><p class=\"muted\" style=\"margin:0;\">%3</p>"
        "</td></tr></table><hr>"_s.arg(logo_cell, html(letterhead_.name), details.join(u"<br>"_s));
    out += u"<p align=\"center\" style=\"margin-top:8px; margin-bottom:0; font-size:15pt; "
           "font-weight:700;\">%1</p>"_s.arg(html(sheet.title));
    if (!sheet.subtitle.isEmpty())
        out += u"<p align=\"center\" style=\"margin-top:2px; margin-bottom:8px;\">%1</p>"_s.arg(
            html(sheet.subtitle));
    return out;
}

QString DocumentBuilder::footer_html(const Sheet &sheet) const
{
    QString out;
    // Besides leaving out an empty table, this keeps the division below from dividing by zero.
    if (!sheet.signatures.isEmpty()) {
        // A single place signs on the right, as on paper forms.
        const bool alone = sheet.signatures.size() == 1;
        // Whole percentages: two places get 50 each, three get 33.
        const int width = alone ? 50 : 100 / int(sheet.signatures.size());
        const QString spacer = alone ? u"<td width=\"50%\"></td>"_s : QString();
        out += u"<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\" "
               "style=\"margin-top:10px;\"><tr>"_s +
               spacer;
        for (const SignaturePlace &place : sheet.signatures)
            out += u"<td width=\"%1%\" align=\"center\"><b>%2</b><br><i class=\"muted\">"
                   "(Ký, ghi rõ họ tên)</i></td>"_s.arg(width)
                       .arg(html(place.title));
        // The second row needs the spacer too, or a single name would not stand under its title.
        out += u"</tr><tr>"_s + spacer;
        for (const SignaturePlace &place : sheet.signatures) {
            // Blank lines leave room to sign by hand, and stay when the center signs but has no
            // readable picture.
            QString picture = u"<br><br><br>"_s;
            if (place.center_signs && !letterhead_.signature.isNull()) {
                // Fits within 110 x 48: a picture of 200 x 100 becomes 96 x 48.
                const QSizeF size =
                    letterhead_.signature.size().scaled(QSize(110, 48), Qt::KeepAspectRatio);
                picture = u"<img src=\"%1\" width=\"%2\" height=\"%3\">"_s.arg(SIGNATURE)
                              .arg(qRound(size.width()))
                              .arg(qRound(size.height()));
            }
            out +=
                u"<td align=\"center\" valign=\"bottom\" height=\"56\">%1<br><b>%2</b></td>"_s.arg(
                    picture, html(place.name));
        }
        out += u"</tr></table>"_s;
    }
    if (!letterhead_.report_info.isEmpty())
        out += u"<hr><p class=\"muted\" align=\"center\" style=\"font-size:8pt; margin:0;\">"
               "%1</p>"_s.arg(html(letterhead_.report_info));
    return out;
}

} // namespace vantora::documents
