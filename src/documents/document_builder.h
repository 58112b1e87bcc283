#pragma once

#include "documents/letterhead.h"
#include "utils/result.h"

#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QString>

class QPagedPaintDevice;
class QPrinter;
class QTextDocument;

namespace vantora::documents {

// A place to sign at the foot of a sheet: its title, the name under it, and whether the
// center's signature picture goes above the name.
struct SignaturePlace
{
    QString title;
    QString name;
    bool center_signs = false;
};

// One part of a document that starts on a new page: the center's header, a title, the body
// (rich text, which may run over several pages; tables with header rows repeat them), the
// signature places and the center's footer text. A stamp is drawn across each of its pages.
struct Sheet
{
    QString title;
    QString subtitle;
    QString body_html;
    QList<SignaturePlace> signatures;
    QString stamp;
};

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

    // A picture that sheets show as <img src="NAME">.
    void add_image(const QString &name, const QImage &image);
    void add_sheet(Sheet sheet);
    qsizetype sheet_count() const { return sheets_.size(); }

    // Written beside the target and moved over it only once complete.
    Result write_pdf(const QString &path) const;
    // On a printer that already has its settings (the print dialog's, for instance).
    void print(QPrinter &printer) const;

    // The text escaped for rich text, line breaks kept.
    static QString html(const QString &text);
    // "{stem}.pdf" with anything but letters, digits, "-" and "_" replaced, so that a code taken
    // from a record can never leave the chosen folder.
    static QString pdf_name(const QString &stem);

private:
    void render(QPagedPaintDevice &device) const;
    void prepare(QTextDocument &document, const Sheet &sheet) const;
    QString header_html(const Sheet &sheet) const;
    QString footer_html(const Sheet &sheet) const;

    Letterhead letterhead_;
    QPageLayout layout_;
    QList<QPair<QString, QImage>> images_;
    QList<Sheet> sheets_;
};

} // namespace vantora::documents
