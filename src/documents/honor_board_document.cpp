/*
 * Lays out a month's honor cards as an HTML table on portrait A4 and gives it to a DocumentBuilder
 * as one sheet. card_html turns a card into a cell's content and refers to its picture by name
 * only. build must therefore register an image under every name it hands out: students' photos on
 * the sheet, the shared placeholder on the builder. A month without cards gets one line of text
 * instead of the grid.
 */
#include "documents/honor_board_document.h"

#include "utils/period.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace vantora::documents {

namespace {

using H = DocumentBuilder;

constexpr int COLUMNS = 3;
// A card's picture in the document's pixels, and the stored picture's size: a portrait's shape,
// sharp in print without a phone's photo of several megabytes in the file.
constexpr QSize PHOTO_BOX(78, 104);
// Both sizes are 3:4 (78/104 and 300/400 are 0.75). card_html sets width and height together, so
// changing the shape of one alone would stretch the pictures.
constexpr QSize PHOTO_PIXELS(300, 400);
const QString NO_PHOTO = u"honor-no-photo"_s;
constexpr int TITLE_LIMIT = 200;

// A grey figure on a pale ground where a student has no photo.
QImage no_photo()
{
    QImage image(PHOTO_PIXELS, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so the ground is filled before anything is drawn.
    image.fill(QColor(u"#E5E7EB"_s));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(u"#9CA3AF"_s));
    const qreal w = image.width();
    const qreal h = image.height();
    painter.drawEllipse(QPointF(w / 2, h * 0.38), w * 0.2, w * 0.2);
    QPainterPath shoulders;
    // The shape starts at 248 of 400 pixels and is 200 high, so it ends at 448: the lower rounded
    // corners fall outside the picture and the shoulders run off its edge.
    shoulders.addRoundedRect(QRectF(w * 0.18, h * 0.62, w * 0.64, h * 0.5), w * 0.25, w * 0.25);
    painter.drawPath(shoulders);
    return image;
}

// The photo cut to a portrait's shape around its middle; null when it cannot be read.
QImage photo(const QString &path)
{
    if (path.isEmpty())
        return {};
    const QImage read(path);
    if (read.isNull())
        return {};
    // Expanding makes the picture cover the whole target, with one side too long, and copy() then
    // cuts the excess evenly. A 1200x1200 photo becomes 400x400, and the cut takes 300 pixels from
    // x = 50.
    const QImage scaled =
        read.scaled(PHOTO_PIXELS, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return scaled.copy((scaled.width() - PHOTO_PIXELS.width()) / 2,
                       (scaled.height() - PHOTO_PIXELS.height()) / 2, PHOTO_PIXELS.width(),
                       PHOTO_PIXELS.height());
}

QString card_html(const HonorCertificatePrint &card, const QString &picture)
{
    QStringList details;
    if (!card.class_code.isEmpty())
        details.append(u"Lớp "_s + H::name_html(card.class_code));
    if (!card.category_label.isEmpty())
        details.append(H::name_html(card.category_label));
    QString out;
    out += u"<img src=\"%1\" width=\"%2\" height=\"%3\">"_s.arg(picture)
               .arg(PHOTO_BOX.width())
               .arg(PHOTO_BOX.height());
    out += u"<p align=\"center\" style=\"margin-top:4px; margin-bottom:0; font-size:10pt; "
           "font-weight:700; color:#1E3A8A;\">%1</p>"_s.arg(H::name_html(card.student_name));
    // With neither class nor category the line is left out, rather than printed as an empty
    // paragraph.
    if (!details.isEmpty())
        out += u"<p align=\"center\" class=\"muted\" style=\"margin:0; font-size:8.5pt;\">%1</p>"_s
                   .arg(details.join(u" · "_s));
    out += u"<p align=\"center\" style=\"margin-top:2px; margin-bottom:0; font-size:9.5pt; "
           "font-weight:700; color:#B91C1C;\">%1</p>"_s.arg(H::html(card.title, TITLE_LIMIT));
    return out;
}

} // namespace

DocumentBuilder HonorBoardDocument::build(const Letterhead &letterhead,
                                          const HonorBoardPrint &board)
{
    DocumentBuilder builder(letterhead, DocumentBuilder::a4_portrait());
    Sheet sheet{.title = u"BẢNG VINH DANH"_s,
                .subtitle = u"Tháng %1"_s.arg(month_label(board.month)),
                .body_html = {},
                .signatures = {},
                .stamp = {},
                .center_note = false};
    // Returning here also keeps the column count below from being 0, which would divide by zero in
    // cell_width.
    if (board.cards.isEmpty()) {
        sheet.body_html = u"<p align=\"center\">Chưa có vinh danh nào trong tháng.</p>"_s;
        builder.add_sheet(std::move(sheet));
        return builder;
    }

    // A student honored twice in the month has one photo in the file.
    QHash<QString, QString> pictures;
    bool placeholder = false;
    // Fewer cards than a row stand in the middle, as wide as in a full row.
    const qsizetype columns = std::min<qsizetype>(COLUMNS, board.cards.size());
    // Cell widths are shares of the table, the table's width a share of the page. One card gives a
    // 33% table with a 100% cell, two give 66% with 50% cells, three or more 100% with 33% cells:
    // about a third of the page each time.
    const int cell_width = 100 / int(columns);
    QString grid = u"<table width=\"%1%\" align=\"center\" cellspacing=\"8\" cellpadding=\"6\" "
                   "style=\"margin-top:2px;\">"_s.arg(100 * columns / COLUMNS);
    for (qsizetype i = 0; i < board.cards.size(); ++i) {
        const HonorCertificatePrint &card = board.cards[i];
        // An empty name means no picture is registered for this path yet, since only photos that
        // could be read are inserted.
        QString picture = pictures.value(card.photo_path);
        if (picture.isEmpty()) {
            const QImage image = photo(card.photo_path);
            if (image.isNull()) {
                picture = NO_PHOTO;
                placeholder = true;
            } else {
                // The hash's size before the insert serves as a counter: honor-photo-0, then
                // honor-photo-1. Names stay unique because each new one is followed by an insert.
                picture = u"honor-photo-%1"_s.arg(pictures.size());
                pictures.insert(card.photo_path, picture);
                sheet.images.insert(picture, image);
            }
        }
        if (i % columns == 0)
            grid += u"<tr>"_s;
        // The card's HTML goes in with the last arg(). Were it put in earlier, a "%1" typed in a
        // title could be taken for a place marker by the next arg().
        grid += u"<td width=\"%1%\" align=\"center\" valign=\"top\" style=\"border-width:1px; "
                "border-style:solid; border-color:#D6B36A;\">%2</td>"_s.arg(cell_width)
                    .arg(card_html(card, picture));
        // With five cards in three columns, rows open at i = 0 and 3 and close at i = 2 and 4. At
        // i = 4 the column is 1, so one empty cell is added for column 2.
        if (i % columns == columns - 1 || i == board.cards.size() - 1) {
            // The last row keeps the columns' widths.
            for (qsizetype empty = i % columns + 1; empty < columns; ++empty)
                grid += u"<td width=\"%1%\"></td>"_s.arg(cell_width);
            grid += u"</tr>"_s;
        }
    }
    sheet.body_html = grid + u"</table>"_s;
    // Drawn and registered once, however many cards use it, and not at all when every photo was
    // read.
    if (placeholder)
        builder.add_image(NO_PHOTO, no_photo());
    builder.add_sheet(std::move(sheet));
    return builder;
}

QString HonorBoardDocument::file_name(const HonorBoardPrint &board)
{
    return DocumentBuilder::pdf_name(u"VinhDanh_%1"_s.arg(month_in_file_name(board.month)));
}

} // namespace vantora::documents
