#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// Reads written PDFs back with poppler-utils and zbar-tools, as a person's viewer would.
namespace vantora::testing {

// The text of one page (1-based), or of all pages for 0, in the order it was drawn.
QString pdf_text(const QString &pdf_path, int page = 0);
int pdf_page_count(const QString &pdf_path);
// "width x height" in points, as pdfinfo reports the first page.
QString pdf_page_size(const QString &pdf_path);
// pdffonts' table: one line per font used.
QString pdf_fonts(const QString &pdf_path);
// The page rendered as PNG at the resolution, written to png_path and loaded.
QImage pdf_page_image(const QString &pdf_path, int page, int dpi, const QString &png_path);
// The QR codes zbarimg decodes from a picture file, each as its raw text.
QStringList qr_codes(const QString &image_path);

} // namespace vantora::testing
