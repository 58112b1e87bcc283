#include "documents/document_builder.h"

#include "documents/page_plan.h"
#include "utils/vietqr.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QPrinter>
#include <QSaveFile>
#include <QTextDocument>
#include <QTextFrame>
#include <QThread>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vantora::documents {

namespace {

const QString LOGO = u"vantora-logo"_s;
const QString SIGNATURE = u"vantora-signature"_s;
constexpr int PDF_RESOLUTION = 300;
// The header's box for the logo and the signature place's for the picture, in the document's
// pixels (1/96 inch).
constexpr QSize LOGO_BOX(150, 52);
constexpr QSize SIGNATURE_BOX(110, 44);
constexpr QSize FRAMED_LOGO_BOX(220, 76);
// A framed sheet: its frame's colour, and how far its content stands inside the page's printable
// area, in millimetres. Shrunk to fit, it keeps at least this part of its size.
const QColor FRAME_COLOR(161, 98, 7);
constexpr qreal FRAMED_PADDING_MM = 13;
constexpr qreal MIN_FRAMED_SCALE = 0.35;
// Its text is read across a room, not held in the hand.
constexpr qreal FRAMED_POINTS = 13;

// Noto carries every Vietnamese letter on Linux; Windows computers have Segoe UI.
QFont document_font(qreal points)
{
    // Families are tried in this order, so a computer lacking the first one moves on to the next.
    QFont font;
    font.setFamilies({u"Noto Sans"_s, u"Segoe UI"_s, u"Arial"_s});
    font.setPointSizeF(points);
    return font;
}

// <img> of a picture at its shape within a box of the document's pixels.
QString picture_html(const QString &name, const QImage &image, const QSize &box)
{
    const QSize size = image.size().scaled(box, Qt::KeepAspectRatio);
    return u"<img src=\"%1\" width=\"%2\" height=\"%3\">"_s.arg(name)
        .arg(std::max(1, size.width()))
        .arg(std::max(1, size.height()));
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
{
    if (!letterhead_.logo.isNull())
        images_.insert(LOGO, letterhead_.logo);
    if (!letterhead_.signature.isNull())
        images_.insert(SIGNATURE, letterhead_.signature);
}

QPageLayout DocumentBuilder::a5_portrait()
{
    return layout_of(QPageSize::A5, QPageLayout::Portrait, 8);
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
    images_.insert(name, image);
}

void DocumentBuilder::add_sheet(Sheet sheet)
{
    sheets_.append(std::move(sheet));
}

QString DocumentBuilder::html(const QString &text, int limit)
{
    // Cut between whole characters: a surrogate pair is never split.
    QString shown = text;
    if (shown.size() > limit) {
        qsizetype cut = limit - 1;
        if (shown.at(cut - 1).isHighSurrogate())
            --cut;
        shown = shown.left(cut).trimmed() + u"…"_s;
    }
    return shown.toHtmlEscaped().replace(u'\n', u"<br>"_s);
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

Result DocumentBuilder::write_pdf(const QString &path, const DocumentProgress &progress) const
{
    const QString name = QFileInfo(path).fileName();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Result::failure(u"Không thể lưu file %1: %2"_s.arg(name, file.errorString()));
    bool complete = false;
    {
        QPdfWriter writer(&file);
        writer.setResolution(PDF_RESOLUTION);
        writer.setPageLayout(layout_);
        writer.setCreator(u"Vantora"_s);
        writer.setTitle(sheets_.isEmpty() ? QString() : sheets_.first().title);
        complete = render(writer, progress);
    }
    if (!complete) {
        file.cancelWriting();
        return Result::failure(u"Đã dừng, chưa lưu file %1."_s.arg(name));
    }
    if (!file.commit())
        return Result::failure(u"Không thể lưu file %1: %2"_s.arg(name, file.errorString()));
    return Result::success(u"Đã lưu %1."_s.arg(QDir::toNativeSeparators(path)));
}

bool DocumentBuilder::print(QPrinter &printer, const DocumentProgress &progress) const
{
    printer.setPageLayout(layout_);
    if (render(printer, progress))
        return true;
    printer.abort();
    return false;
}

namespace {

// Draws the part [top, bottom) of a laid-out document with its top at y.
void draw_part(QPainter &painter, const QTextDocument &document, qreal top, qreal bottom, qreal y,
               qreal width)
{
    const QRectF shown(0, top, width, bottom - top);
    painter.save();
    painter.translate(0, y - top);
    painter.setClipRect(shown);
    QAbstractTextDocumentLayout::PaintContext context;
    // The layout also draws a line that only touches the clip's edge: hidden by the painter's
    // clip, its text would still be in the file, found twice by a search. So the layout is given
    // a clip two of the document's pixels (1/96 inch) narrower each side, less than any line.
    // (Of a paragraph split over pages, it still draws the line above the clip, hidden.)
    const qreal edge = 2 * painter.device()->logicalDpiY() / 96.0;
    context.clip = shown.adjusted(0, edge, 0, -edge);
    document.documentLayout()->draw(&painter, context);
    painter.restore();
}

void draw_stamp(QPainter &painter, const QSizeF &page, const QString &stamp)
{
    painter.save();
    painter.translate(page.width() / 2, page.height() / 2);
    painter.rotate(-30);
    QFont font = document_font(54);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(220, 38, 38, 150));
    const QRectF box(-page.width(), -page.height() / 4, 2 * page.width(), page.height() / 2);
    painter.drawText(box, Qt::AlignCenter, stamp);
    painter.restore();
}

// The text layout draws a picture as a pixmap on the user-interface thread (as an image on any
// other), converting anything else anew each time; the PDF holds a picture drawn on many pages
// once only when it is the same one every time. So each is converted once for the whole writing.
QHash<QString, QVariant> drawn_pictures(const QHash<QString, QImage> &images)
{
    const bool pixmaps = QThread::currentThread() == QCoreApplication::instance()->thread();
    QHash<QString, QVariant> out;
    for (auto it = images.cbegin(); it != images.cend(); ++it)
        out.insert(it.key(),
                   pixmaps ? QVariant(QPixmap::fromImage(it.value())) : QVariant(it.value()));
    return out;
}

// A document whose pictures are its sheet's own or the builder's shared ones, never from disk.
class SheetDocument : public QTextDocument
{
public:
    SheetDocument(const QHash<QString, QVariant> &shared, const QHash<QString, QImage> &own)
        : shared_(shared)
        , own_(own)
    {}

protected:
    QVariant loadResource(int type, const QUrl &name) override
    {
        if (type != QTextDocument::ImageResource)
            return {};
        const auto own = own_.constFind(name.toString());
        // Drawn once: the document keeps what it loaded for as long as it lives.
        if (own != own_.cend())
            return drawn_pictures({{own.key(), own.value()}}).value(own.key());
        return shared_.value(name.toString());
    }

private:
    const QHash<QString, QVariant> &shared_;
    const QHash<QString, QImage> &own_;
};

// Where the closing (the body's last table) starts; negative without one.
qreal closing_top_of(const QTextDocument &body, const QString &closing)
{
    if (closing.isEmpty() || body.rootFrame()->childFrames().isEmpty())
        return -1;
    return body.documentLayout()->frameBoundingRect(body.rootFrame()->childFrames().last()).top();
}

// Two rules round the page as certificates have, with a small square at each inner corner.
void draw_frame(QPainter &painter, const QRectF &page, qreal mm)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(FRAME_COLOR, 1.4 * mm);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF outer = page.adjusted(0.7 * mm, 0.7 * mm, -0.7 * mm, -0.7 * mm);
    painter.drawRect(outer);
    pen.setWidthF(0.35 * mm);
    painter.setPen(pen);
    const QRectF inner = outer.adjusted(2.6 * mm, 2.6 * mm, -2.6 * mm, -2.6 * mm);
    painter.drawRect(inner);
    painter.setPen(Qt::NoPen);
    painter.setBrush(FRAME_COLOR);
    const QSizeF corner(3 * mm, 3 * mm);
    for (const QPointF &at :
         {inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight()}) {
        painter.save();
        painter.translate(at);
        painter.rotate(45);
        painter.drawRect(QRectF(QPointF(-corner.width() / 2, -corner.height() / 2), corner));
        painter.restore();
    }
    painter.restore();
}

} // namespace

void DocumentBuilder::render_framed(QPainter &painter, QPagedPaintDevice &device,
                                    const Sheet &sheet,
                                    const QHash<QString, QVariant> &pictures) const
{
    const qreal mm = device.logicalDpiX() / 25.4;
    const QRectF page(0, 0, device.width(), device.height());
    draw_frame(painter, page, mm);
    const qreal padding = FRAMED_PADDING_MM * mm;
    const QRectF area = page.adjusted(padding, padding, -padding, -padding);

    SheetDocument head(pictures, sheet.images);
    head.documentLayout()->setPaintDevice(&device);
    prepare(head, framed_header_html(sheet), FRAMED_POINTS);
    SheetDocument body(pictures, sheet.images);
    body.documentLayout()->setPaintDevice(&device);
    const QString closing = closing_html(sheet);
    prepare(body, sheet.body_html + closing, FRAMED_POINTS);

    // Laid out wider by the factor it is then drawn smaller by, so that shrunk lines still span
    // the whole width: long names and titles take fewer lines as they shrink.
    const auto height_at = [&](qreal scale) {
        head.setPageSize(QSizeF(area.width() / scale, -1));
        body.setPageSize(QSizeF(area.width() / scale, -1));
        return (head.documentLayout()->documentSize().height() +
                body.documentLayout()->documentSize().height()) *
               scale;
    };
    qreal scale = 1;
    if (height_at(1) > area.height()) {
        qreal low = MIN_FRAMED_SCALE;
        qreal high = 1;
        for (int step = 0; step < 12; ++step) {
            const qreal middle = (low + high) / 2;
            (height_at(middle) <= area.height() ? low : high) = middle;
        }
        scale = low;
        height_at(scale);
    }

    const qreal head_height = head.documentLayout()->documentSize().height();
    const qreal body_height = body.documentLayout()->documentSize().height();
    const qreal closing_top = std::max(0.0, closing_top_of(body, closing));
    const qreal main_end = closing.isEmpty() ? body_height : closing_top;
    const qreal room = area.height() / scale;
    const qreal spare = std::max(0.0, room - head_height - body_height);
    const qreal width = area.width() / scale;
    painter.save();
    painter.translate(area.topLeft());
    painter.scale(scale, scale);
    draw_part(painter, head, 0, head_height, 0, width);
    // The body in the middle of what is left, the closing at the foot of the frame.
    draw_part(painter, body, 0, main_end, head_height + spare / 2, width);
    if (main_end < body_height)
        draw_part(painter, body, main_end, body_height, room - (body_height - main_end), width);
    painter.restore();
    if (!sheet.stamp.isEmpty())
        draw_stamp(painter, page.size(), sheet.stamp);
}

bool DocumentBuilder::render(QPagedPaintDevice &device, const DocumentProgress &progress) const
{
    QPainter painter(&device);
    // Pictures kept exact: JPEG would blur a QR code's modules and make it larger too.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    // The painter's origin is the printable area's corner.
    const QSizeF page(device.width(), device.height());
    QFont folio_font = document_font(7.5);
    const qreal folio_height = QFontMetricsF(folio_font, &device).height() * 1.6;
    const QHash<QString, QVariant> pictures = drawn_pictures(images_);
    bool first_page = true;
    for (qsizetype index = 0; index < sheets_.size(); ++index) {
        const Sheet &sheet = sheets_[index];
        if (sheet.framed) {
            if (!first_page)
                device.newPage();
            first_page = false;
            render_framed(painter, device, sheet, pictures);
            if (progress && !progress(index + 1, sheets_.size()))
                return false;
            continue;
        }
        SheetDocument head(pictures, sheet.images);
        head.documentLayout()->setPaintDevice(&device);
        head.setPageSize(QSizeF(page.width(), -1));
        prepare(head, header_html(sheet));
        // Texts are cut, so the head never nears the page; should it, the body keeps a quarter.
        const qreal head_height =
            std::min(head.documentLayout()->documentSize().height(), page.height() * 3 / 4);

        SheetDocument body(pictures, sheet.images);
        body.documentLayout()->setPaintDevice(&device);
        body.setPageSize(QSizeF(page.width(), -1));
        const QString closing = closing_html(sheet);
        prepare(body, sheet.body_html + closing);
        const qreal closing_top = closing_top_of(body, closing);

        // Pages numbered only when there are several, with room kept for the number.
        QList<PageSlice> pages = PagePlan::plan(body, page.height() - head_height, closing_top);
        if (pages.size() > 1)
            pages = PagePlan::plan(body, page.height() - head_height - folio_height, closing_top);

        for (qsizetype number = 0; number < pages.size(); ++number) {
            if (!first_page)
                device.newPage();
            first_page = false;
            draw_part(painter, head, 0, head_height, 0, page.width());
            qreal y = head_height;
            for (const PageSlice::Strip &strip : pages[number].repeated) {
                draw_part(painter, body, strip.top, strip.bottom, y, page.width());
                y += strip.bottom - strip.top;
            }
            draw_part(painter, body, pages[number].top, pages[number].bottom, y, page.width());
            if (pages.size() > 1) {
                painter.save();
                painter.setFont(folio_font);
                painter.setPen(QColor(85, 85, 85));
                painter.drawText(
                    QRectF(0, page.height() - folio_height, page.width(), folio_height),
                    Qt::AlignRight | Qt::AlignBottom,
                    u"Trang %1/%2"_s.arg(number + 1).arg(pages.size()));
                painter.restore();
            }
            if (!sheet.stamp.isEmpty())
                draw_stamp(painter, page, sheet.stamp);
        }
        if (progress && !progress(index + 1, sheets_.size()))
            return false;
    }
    return true;
}

void DocumentBuilder::prepare(QTextDocument &document, const QString &html, qreal points) const
{
    if (points <= 0)
        points = layout_.pageSize().id() == QPageSize::A5 ? 9 : 10;
    document.setDefaultFont(document_font(points));
    document.setDocumentMargin(0);
    document.setDefaultStyleSheet(u"table.lines { border-collapse: collapse; }"
                                  "table.lines th { background-color: #EEF2F7; font-weight: 600; }"
                                  "td.amount, th.amount { text-align: right; }"
                                  ".muted { color: #555555; }"_s);
    document.setHtml(html);
}

QString DocumentBuilder::header_html(const Sheet &sheet) const
{
    QStringList details;
    if (!letterhead_.address.isEmpty())
        details.append(u"Địa chỉ: "_s + html(letterhead_.address, NAME_LIMIT));
    QStringList contact;
    if (!letterhead_.phone.isEmpty())
        contact.append(u"Điện thoại: "_s + name_html(letterhead_.phone));
    if (!letterhead_.tax_code.isEmpty())
        contact.append(u"Mã số thuế: "_s + name_html(letterhead_.tax_code));
    if (!contact.isEmpty())
        details.append(contact.join(u" &nbsp;·&nbsp; "_s));

    QString logo_cell;
    if (!letterhead_.logo.isNull()) {
        // A wide logo may take more of the line than a square one; either keeps its shape.
        const QSize size = letterhead_.logo.size().scaled(LOGO_BOX, Qt::KeepAspectRatio);
        logo_cell = u"<td width=\"%1\" valign=\"middle\">%2</td>"_s.arg(size.width() + 8)
                        .arg(picture_html(LOGO, letterhead_.logo, LOGO_BOX));
    }
    QString out = u"<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr>%1"
                  "<td valign=\"middle\"><p style=\"margin:0; font-size:11pt; "
                  "font-weight:700;\">%2</p><p class=\"muted\" style=\"margin:0; "
                  "font-size:8pt;\">%3</p></td></tr></table><hr>"_s.arg(
                      logo_cell, name_html(letterhead_.name), details.join(u"<br>"_s));
    out += u"<p align=\"center\" style=\"margin-top:4px; margin-bottom:0; font-size:14pt; "
           "font-weight:700;\">%1</p>"_s.arg(html(sheet.title));
    if (!sheet.subtitle.isEmpty())
        out += u"<p align=\"center\" style=\"margin-top:1px; margin-bottom:4px;\">%1</p>"_s.arg(
            html(sheet.subtitle));
    return out + sheet.head_html;
}

QString DocumentBuilder::framed_header_html(const Sheet &sheet) const
{
    QString out;
    if (!letterhead_.logo.isNull())
        out += u"<p align=\"center\" style=\"margin:0;\">%1</p>"_s.arg(
            picture_html(LOGO, letterhead_.logo, FRAMED_LOGO_BOX));
    out += u"<p align=\"center\" style=\"margin-top:6px; margin-bottom:0; font-size:15pt; "
           "font-weight:700; color:#1E3A8A;\">%1</p>"_s.arg(name_html(letterhead_.name));
    out += u"<p align=\"center\" style=\"margin-top:10px; margin-bottom:0; font-size:40pt; "
           "font-weight:700; color:#B91C1C;\">%1</p>"_s.arg(html(sheet.title));
    if (!sheet.subtitle.isEmpty())
        out += u"<p align=\"center\" style=\"margin-top:2px; margin-bottom:0;\">%1</p>"_s.arg(
            html(sheet.subtitle));
    return out + sheet.head_html;
}

QString DocumentBuilder::closing_html(const Sheet &sheet) const
{
    const bool note = sheet.center_note && !letterhead_.report_info.isEmpty();
    const bool signing = !sheet.signatures.isEmpty() || !sheet.dateline.isEmpty();
    if (!signing && !note)
        return {};
    // One table holds the whole closing, so that the pages keep it in one piece.
    QString out = u"<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\" "
                  "style=\"margin-top:6px;\"><tr><td>"_s;
    if (signing) {
        // A single place signs on the right, as on paper forms.
        const qsizetype places = std::max<qsizetype>(1, sheet.signatures.size());
        const bool alone = places == 1;
        const int width = alone ? 50 : 100 / int(places);
        const QString spacer = alone ? u"<td width=\"50%\"></td>"_s : QString();
        out += u"<table width=\"100%\" cellspacing=\"0\" cellpadding=\"1\">"_s;
        if (!sheet.dateline.isEmpty())
            out += u"<tr>%1%2<td width=\"%3%\" align=\"center\"><i>%4</i></td></tr>"_s
                       .arg(spacer, u"<td></td>"_s.repeated(places - 1))
                       .arg(width)
                       .arg(html(sheet.dateline));
        if (!sheet.signatures.isEmpty()) {
            out += u"<tr>"_s + spacer;
            for (const SignaturePlace &place : sheet.signatures)
                out += u"<td width=\"%1%\" align=\"center\"><b>%2</b><br><i class=\"muted\" "
                       "style=\"font-size:7.5pt;\">(Ký, ghi rõ họ tên)</i></td>"_s.arg(width)
                           .arg(html(place.title));
            out += u"</tr><tr>"_s + spacer;
            for (const SignaturePlace &place : sheet.signatures) {
                const QString picture =
                    place.center_signs && !letterhead_.signature.isNull()
                        ? picture_html(SIGNATURE, letterhead_.signature, SIGNATURE_BOX)
                        : u"<br><br><br>"_s;
                const QString &name = place.center_signs ? letterhead_.representative : place.name;
                out += u"<td align=\"center\" valign=\"bottom\" height=\"52\">%1<br><b>%2</b>"
                       "</td>"_s.arg(picture, name_html(name));
            }
            out += u"</tr>"_s;
        }
        out += u"</table>"_s;
    }
    if (note)
        out += u"<hr><p class=\"muted\" align=\"center\" style=\"font-size:7.5pt; margin:0;\">"
               "%1</p>"_s.arg(html(letterhead_.report_info));
    return out + u"</td></tr></table>"_s;
}

} // namespace vantora::documents
