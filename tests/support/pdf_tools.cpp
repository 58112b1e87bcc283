/*
 * Runs command-line PDF and barcode tools and turns their standard output, or the picture they
 * write, into Qt values. Each tool goes through run(), which waits up to a minute for it to end. A
 * tool that cannot start yields empty output, so text comes back empty and a page count as 0.
 */
#include "support/pdf_tools.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace vantora::testing {

namespace {

QString run(const QString &program, const QStringList &arguments, int *exit_code = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    if (exit_code)
        *exit_code = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList page_range(int page)
{
    // Page 3 gives -f 3 -l 3; 0 or less gives no options, leaving the tool its full range.
    return page > 0 ? QStringList{u"-f"_s, QString::number(page), u"-l"_s, QString::number(page)}
                    : QStringList{};
}

} // namespace

QString pdf_text(const QString &pdf_path, int page)
{
    return run(u"pdftotext"_s,
               page_range(page) + QStringList{u"-raw"_s, u"-enc"_s, u"UTF-8"_s, pdf_path, u"-"_s});
}

int pdf_page_count(const QString &pdf_path)
{
    // Multiline mode lets ^ match at the start of each output line; without a match the empty
    // capture converts to 0.
    const QRegularExpression pages(u"^Pages:\\s+(\\d+)"_s, QRegularExpression::MultilineOption);
    return pages.match(run(u"pdfinfo"_s, {pdf_path})).captured(1).toInt();
}

QString pdf_page_size(const QString &pdf_path)
{
    const QRegularExpression size(u"^Page size:\\s+([\\d.]+ x [\\d.]+)"_s,
                                  QRegularExpression::MultilineOption);
    return size.match(run(u"pdfinfo"_s, {pdf_path})).captured(1);
}

QString pdf_fonts(const QString &pdf_path)
{
    return run(u"pdffonts"_s, {pdf_path});
}

QImage pdf_page_image(const QString &pdf_path, int page, int dpi, const QString &png_path)
{
    const QFileInfo target(png_path);
    // pdftoppm adds .png itself, so the suffix is taken off first: page.png gives the root page.
    const QString root = target.absolutePath() + u'/' + target.completeBaseName();
    run(u"pdftoppm"_s, page_range(page) + QStringList{u"-r"_s, QString::number(dpi), u"-png"_s,
                                                      u"-singlefile"_s, pdf_path, root});
    return QImage(root + u".png"_s);
}

QStringList qr_codes(const QString &image_path)
{
    // --raw prints each symbol's text alone; -q drops the statistics line.
    const QString out =
        run(u"zbarimg"_s, {u"-q"_s, u"--raw"_s, u"-Sdisable"_s, u"-Sqrcode.enable"_s, image_path});
    // The newline after the last code would otherwise add an empty entry.
    return out.split(u'\n', Qt::SkipEmptyParts);
}

} // namespace vantora::testing
