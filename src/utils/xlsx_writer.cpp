/*
 * Collects rows in a libxlsxwriter workbook kept under a temporary name next to the target, and
 * moves it into place in close(). The constructor opens the workbook, prepares the shared cell
 * formats and adds the first sheet; header and row calls then fill it from the top, with next_row_
 * as the cursor. Library errors pass through check() into failed_, which is never reset and makes
 * close() throw the result away. Writes without a sheet do nothing, so a caller learns of trouble
 * from close().
 */
#include "utils/xlsx_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QLoggingCategory>
#include <QRegularExpression>

#include <xlsxwriter.h>

Q_LOGGING_CATEGORY(lcXlsx, "utils.xlsx_writer")

namespace vantora {

namespace {

// What XML cannot hold, and a NUL that would end the library's C string.
bool is_removed_control(char32_t c)
{
    return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0x7F || c == 0xFFFE ||
           c == 0xFFFF;
}

// A spreadsheet program reads "_xHHHH_" as the character HHHH; its '_' written as "_x005F_"
// keeps it literal.
QString escape_hex_sequences(QString text)
{
    // Only an underscore that starts such a sequence is replaced: "_x0041_" becomes
    // "_x005F_x0041_", six units longer.
    static const QRegularExpression sequence(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
    return text.replace(sequence, QStringLiteral("_x005F_\\1"));
}

// The first `count` UTF-16 units, never half a surrogate pair.
QString first_units(const QString &text, qsizetype count)
{
    // A low surrogate just behind the cut means its other half is the last unit kept, so the cut
    // moves back by one.
    if (count > 0 && count < text.size() && text[count].isLowSurrogate())
        --count;
    return text.left(count);
}

} // namespace

QString XlsxWriter::cell_text(const QString &text, bool *cut)
{
    QString clean;
    clean.reserve(text.size());
    for (const char32_t c : text.toUcs4())
        if (!is_removed_control(c))
            clean.append(QString::fromUcs4(&c, 1));
    // The limit holds for the text as written, escapes included.
    QString written = escape_hex_sequences(clean);
    const bool too_long = written.size() > MAX_CELL_LENGTH;
    // Shortens the unescaped text and escapes it again, so that no escape is cut in half. With
    // 40000 units and one sequence near the start, the first pass keeps 32767 and writes 32773;
    // the excess of 6 lowers keep to 32761, and the second pass writes exactly 32767.
    for (qsizetype keep = MAX_CELL_LENGTH; written.size() > MAX_CELL_LENGTH;
         keep -= written.size() - MAX_CELL_LENGTH)
        written = escape_hex_sequences(first_units(clean, keep));
    if (cut)
        *cut = too_long;
    return written;
}

// May return null, but failed_ is then set. The workbook owns the format and frees it on closing.
lxw_format *XlsxWriter::new_format()
{
    lxw_format *format = workbook_add_format(workbook_);
    if (!format)
        check(LXW_ERROR_MEMORY_MALLOC_FAILED);
    return format;
}

void XlsxWriter::check(int error)
{
    if (error == LXW_NO_ERROR)
        return;
    // Only the first error is logged; later ones are often just its consequences.
    if (!failed_)
        qCWarning(lcXlsx).noquote()
            << QStringLiteral("Workbook %1: %2")
                   .arg(path_, QString::fromUtf8(lxw_strerror(static_cast<lxw_error>(error))));
    failed_ = true;
}

// Text that is empty, or becomes so once control characters are removed, leaves the cell
// unwritten.
void XlsxWriter::write_text(int row, int column, const QString &text, lxw_format *format)
{
    bool cut = false;
    const QString written = cell_text(text, &cut);
    if (cut)
        ++cut_cells_;
    if (written.isEmpty())
        return;
    check(worksheet_write_string(sheet_, static_cast<lxw_row_t>(row),
                                 static_cast<lxw_col_t>(column), written.toUtf8().constData(),
                                 format));
}

// Members are initialised in the order of their declaration, so partial_path_ must stay declared
// before workbook_, which is opened from it. For "marks.xlsx" the partial file is ".~marks.xlsx"
// in the same folder, so the final rename stays within one directory.
XlsxWriter::XlsxWriter(const QString &path, const QString &sheet_name)
    : path_(path)
    , partial_path_(
          QFileInfo(path).dir().filePath(QStringLiteral(".~") + QFileInfo(path).fileName()))
    , workbook_(workbook_new(QFile::encodeName(partial_path_).constData()))
{
    if (!workbook_)
        return;
    bold_ = new_format();
    money_ = new_format();
    bold_money_ = new_format();
    count_ = new_format();
    bold_count_ = new_format();
    percent_ = new_format();
    bold_percent_ = new_format();
    decimal_ = new_format();
    date_ = new_format();
    // One test covers all the formats above, before any of them is used. Returning here leaves
    // sheet_ null, which turns the later writes into no-ops.
    if (failed_)
        return;
    format_set_bold(bold_);
    // The quoted part is literal text: 1500000 shows as "1,500,000 đ", with the separators of the
    // reader's locale.
    static constexpr char MONEY_FORMAT[] = "#,##0\" đ\"";
    format_set_num_format(money_, MONEY_FORMAT);
    format_set_num_format(bold_money_, MONEY_FORMAT);
    format_set_bold(bold_money_);
    format_set_num_format(count_, "#,##0");
    format_set_num_format(bold_count_, "#,##0");
    format_set_bold(bold_count_);
    format_set_num_format(percent_, "0%");
    format_set_num_format(bold_percent_, "0%");
    format_set_bold(bold_percent_);
    // One decimal at least and two at most: 8 shows as "8.0" and 8.25 as "8.25".
    format_set_num_format(decimal_, "0.0#");
    format_set_num_format(date_, "dd/mm/yyyy");
    add_sheet(sheet_name);
}

void XlsxWriter::add_sheet(const QString &sheet_name)
{
    if (!workbook_)
        return;
    // A name no spreadsheet accepts is refused, and nothing after it can be written.
    const QByteArray name = sheet_name.toUtf8();
    const lxw_error valid = workbook_validate_sheet_name(workbook_, name.constData());
    check(valid);
    sheet_ = valid == LXW_NO_ERROR ? workbook_add_worksheet(workbook_, name.constData()) : nullptr;
    // After a refused name failed_ is already set, so this adds no second, misleading log line; it
    // matters when the name was valid but the sheet could not be made.
    if (!sheet_)
        check(LXW_ERROR_MEMORY_MALLOC_FAILED);
    // Only the cursor restarts with a new sheet; cut_cells_ and failed_ count for the whole
    // workbook.
    next_row_ = 0;
}

XlsxWriter::~XlsxWriter()
{
    if (!workbook_)
        return;
    // libxlsxwriter can only drop a workbook by writing it; write it and remove it again.
    workbook_close(workbook_);
    QFile::remove(partial_path_);
}

// Call it before the sheet's rows: it writes to row 0 and sets the cursor to 1, so later it would
// overwrite the first row and send the next ones over the following. Columns without a given width
// keep the default.
void XlsxWriter::write_header(const QStringList &titles, const QList<double> &widths)
{
    if (!sheet_)
        return;
    for (int column = 0; column < titles.size(); ++column) {
        write_text(0, column, titles[column], bold_);
        if (column < widths.size())
            check(worksheet_set_column(sheet_, static_cast<lxw_col_t>(column),
                                       static_cast<lxw_col_t>(column), widths[column], nullptr));
    }
    worksheet_freeze_panes(sheet_, 1, 0);
    next_row_ = 1;
}

void XlsxWriter::write_row(const QStringList &cells)
{
    if (!sheet_)
        return;
    for (int column = 0; column < cells.size(); ++column)
        write_text(next_row_, column, cells[column], nullptr);
    ++next_row_;
}

void XlsxWriter::write_cells(const QList<Cell> &cells)
{
    write_typed_row(cells, false);
}

void XlsxWriter::write_total_cells(const QList<Cell> &cells)
{
    write_typed_row(cells, true);
}

// The alternative held by the variant picks the format, which is why counts are wrapped in Number:
// a bare int64_t means money. The column follows the position in the list, so a blank cell still
// takes its place.
void XlsxWriter::write_typed_row(const QList<Cell> &cells, bool bold)
{
    if (!sheet_)
        return;
    const auto row = static_cast<lxw_row_t>(next_row_);
    for (int index = 0; index < cells.size(); ++index) {
        const auto column = static_cast<lxw_col_t>(index);
        const Cell &cell = cells[index];
        if (const auto *text = std::get_if<QString>(&cell)) {
            write_text(next_row_, index, *text, bold ? bold_ : nullptr);
        } else if (const auto *amount = std::get_if<std::int64_t>(&cell)) {
            // Whole đồng of up to 15 digits are exact in the sheet's number type.
            check(worksheet_write_number(sheet_, row, column, static_cast<double>(*amount),
                                         bold ? bold_money_ : money_));
        } else if (const auto *count = std::get_if<Number>(&cell)) {
            check(worksheet_write_number(sheet_, row, column, static_cast<double>(count->value),
                                         bold ? bold_count_ : count_));
        } else if (const auto *rate = std::get_if<Percent>(&cell)) {
            // The "0%" format multiplies by 100 for display, so 75 is stored as 0.75.
            check(worksheet_write_number(sheet_, row, column,
                                         static_cast<double>(rate->whole) / 100,
                                         bold ? bold_percent_ : percent_));
        } else if (const auto *mark = std::get_if<Decimal>(&cell)) {
            check(worksheet_write_number(sheet_, row, column, mark->value, decimal_));
        } else if (const auto *day = std::get_if<QDate>(&cell); day && day->isValid()) {
            lxw_datetime when{day->year(), day->month(), day->day(), 0, 0, 0.0};
            check(worksheet_write_datetime(sheet_, row, column, &when, date_));
        }
    }
    ++next_row_;
}

bool XlsxWriter::close()
{
    if (!workbook_)
        return false;
    const lxw_error error = workbook_close(workbook_);
    // workbook_close frees the workbook even when it reports an error. Clearing the pointer at
    // once keeps the destructor from closing it again and makes a second close() return false.
    workbook_ = nullptr;
    check(error);
    // QFile::rename doesn't replace an existing file, so the old one has to go first. failed_ is
    // tested before that, so a refused cell or sheet never costs the old file.
    if (!failed_ && (!QFile::exists(path_) || QFile::remove(path_)) &&
        QFile::rename(partial_path_, path_))
        return true;
    QFile::remove(partial_path_);
    return false;
}

} // namespace vantora
