#pragma once

#include "documents/letterhead.h"
#include "utils/result.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QString>
#include <QVariant>

#include <functional>

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QTextDocument;

namespace vantora::documents {

// A place to sign at the foot of a sheet: its title and the name under it. Where the center
// signs, its signature picture stands above the center's representative, and name is not used.
struct SignaturePlace
{
    QString title;
    QString name;
    bool center_signs = false;
};

// One part of a document that starts on a new page: the center's header, a title, what the
// sheet is about (head_html: the person, the number), the body (rich text, which may run over
// several pages) and the closing: the signature places and the center's footer text, kept
// together and never alone on a page. Every page of a sheet of several repeats the header, the
// title and head_html and says "Trang {n}/{m}"; a table it continues repeats its header rows.
// A stamp is drawn across each of its pages.
struct Sheet
{
    QString title;
    QString subtitle;
    QString body_html;
    QList<SignaturePlace> signatures;
    QString stamp;
    QString head_html = {};
    // The center's footer text (report_info) speaks to parents: off on the center's own papers.
    bool center_note = true;
    // Pictures of this sheet alone (a student's QR code), shown as <img src="NAME">: held only
    // while the sheet is drawn, where the builder's (add_image) serve every sheet.
    QHash<QString, QImage> images = {};
    // Above the signature places, over the last of them: the place and day the paper is given.
    QString dateline = {};
    // A certificate: one page inside a frame, the center's logo, name and the title centered
    // large at its top, the body in the middle and the closing at its foot. What does not fit is
    // shrunk as a whole, never continued on another page.
    bool framed = false;
};

// Told after each sheet is laid out; false stops the writing.
using DocumentProgress = std::function<bool(qsizetype done, qsizetype total)>;

// Makes every printed page of the program: one or more sheets on pages of one layout, written
// as PDF or sent to a printer. Texts given to the html helpers are escaped here; body_html is
// the caller's and must escape what it takes from records (see html()).
class DocumentBuilder
{
public:
    DocumentBuilder(Letterhead letterhead, QPageLayout layout);

    static QPageLayout a5_portrait();
    static QPageLayout a4_portrait();
    static QPageLayout a4_landscape();

    const QPageLayout &page_layout() const { return layout_; }
    const Letterhead &letterhead() const { return letterhead_; }

    // A picture that any sheet shows as <img src="NAME">, held once in the file however many
    // sheets show it.
    void add_image(const QString &name, const QImage &image);
    void add_sheet(Sheet sheet);
    qsizetype sheet_count() const { return sheets_.size(); }

    // Written beside the target and moved over it only once complete; stopped, nothing is left.
    Result write_pdf(const QString &path, const DocumentProgress &progress = {}) const;
    // On a printer that already has its settings (the print dialog's, for instance); false when
    // stopped, the job then aborted.
    bool print(QPrinter &printer, const DocumentProgress &progress = {}) const;

    // Texts from records are cut at these lengths with "…", so that a runaway name cannot push
    // a sheet over dozens of pages.
    static constexpr int NAME_LIMIT = 120;
    static constexpr int TEXT_LIMIT = 600;

    // The text escaped for rich text, line breaks kept, cut at limit characters.
    static QString html(const QString &text, int limit = TEXT_LIMIT);
    static QString name_html(const QString &text) { return html(text, NAME_LIMIT); }
    // "{stem}.pdf" with anything but letters, digits, "-" and "_" replaced, so that a code taken
    // from a record can never leave the chosen folder.
    static QString pdf_name(const QString &stem);

private:
    bool render(QPagedPaintDevice &device, const DocumentProgress &progress) const;
    void render_framed(QPainter &painter, QPagedPaintDevice &device, const Sheet &sheet,
                       const QHash<QString, QVariant> &pictures) const;
    // points: the text's size, the page's usual one when 0.
    void prepare(QTextDocument &document, const QString &html, qreal points = 0) const;
    QString header_html(const Sheet &sheet) const;
    QString framed_header_html(const Sheet &sheet) const;
    QString closing_html(const Sheet &sheet) const;

    Letterhead letterhead_;
    QPageLayout layout_;
    // Pictures by name, shared by every sheet so that the file holds each once.
    QHash<QString, QImage> images_;
    QList<Sheet> sheets_;
};

} // namespace vantora::documents
