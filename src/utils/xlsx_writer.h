#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <variant>

typedef struct lxw_workbook lxw_workbook;
typedef struct lxw_worksheet lxw_worksheet;
typedef struct lxw_format lxw_format;

namespace vantora {

// Worksheets of text, money and date cells written as an .xlsx workbook (libxlsxwriter). The
// workbook is written beside the target and takes its place only once complete, so a failed or
// abandoned export leaves an existing file as it was. Texts are written as a spreadsheet program
// will show them: control characters other than tab and line breaks removed, "_xHHHH_" kept
// literal, and texts longer than a cell holds cut at the limit (counted by cut_cells()).
class XlsxWriter
{
public:
    XlsxWriter(const QString &path, const QString &sheet_name);
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter &) = delete;
    XlsxWriter &operator=(const XlsxWriter &) = delete;

    // The first row in bold, kept in view while scrolling; columns as wide as the given
    // character counts.
    void write_header(const QStringList &titles, const QList<double> &widths);
    void write_row(const QStringList &cells);
    // A plain whole number (a count), shown with thousands separators.
    struct Number
    {
        std::int64_t value = 0;
    };
    // A rate in whole percent, stored as its fraction and shown as "75%".
    struct Percent
    {
        std::int64_t whole = 0;
    };
    // A number with up to two decimals (a mark), shown as the sheet's locale writes decimals.
    struct Decimal
    {
        double value = 0;
    };
    // A row of typed cells: texts, whole đồng as numbers in a đồng format, counts, rates, marks,
    // and days as dates (dd/mm/yyyy); an empty text or an invalid day leaves the cell blank.
    using Cell = std::variant<QString, std::int64_t, QDate, Number, Percent, Decimal>;
    void write_cells(const QList<Cell> &cells);
    // The same in bold, for a totals row.
    void write_total_cells(const QList<Cell> &cells);
    // Starts another worksheet; the rows that follow go there.
    void add_sheet(const QString &sheet_name);
    // Writes the file; false when it could not be written or the library refused any cell,
    // sheet or setting before.
    bool close();

    // The most characters (UTF-16 units, as spreadsheet programs count) a cell holds.
    static constexpr qsizetype MAX_CELL_LENGTH = 32767;
    // How many texts were cut to MAX_CELL_LENGTH so far.
    int cut_cells() const { return cut_cells_; }
    // The text as it is written into a cell; `cut` tells whether it had to be shortened.
    static QString cell_text(const QString &text, bool *cut = nullptr);

private:
    void write_typed_row(const QList<Cell> &cells, bool bold);
    void write_text(int row, int column, const QString &text, lxw_format *format);
    // Remembers a refusal of the library: the workbook is then not put in place.
    void check(int error);
    lxw_format *new_format();
    QString path_;
    QString partial_path_;
    lxw_workbook *workbook_;
    lxw_worksheet *sheet_ = nullptr;
    lxw_format *bold_ = nullptr;
    lxw_format *money_ = nullptr;
    lxw_format *bold_money_ = nullptr;
    lxw_format *count_ = nullptr;
    lxw_format *bold_count_ = nullptr;
    lxw_format *percent_ = nullptr;
    lxw_format *bold_percent_ = nullptr;
    lxw_format *decimal_ = nullptr;
    lxw_format *date_ = nullptr;
    int next_row_ = 0;
    int cut_cells_ = 0;
    bool failed_ = false;
};

} // namespace vantora
