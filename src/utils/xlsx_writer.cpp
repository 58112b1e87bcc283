#include "utils/xlsx_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

namespace vantora {

XlsxWriter::XlsxWriter(const QString &path, const QString &sheet_name)
    : path_(path)
    , partial_path_(
          QFileInfo(path).dir().filePath(QStringLiteral(".~") + QFileInfo(path).fileName()))
    , workbook_(workbook_new(QFile::encodeName(partial_path_).constData()))
{
    if (!workbook_)
        return;
    bold_ = workbook_add_format(workbook_);
    format_set_bold(bold_);
    static constexpr char MONEY_FORMAT[] = "#,##0\" đ\"";
    money_ = workbook_add_format(workbook_);
    format_set_num_format(money_, MONEY_FORMAT);
    bold_money_ = workbook_add_format(workbook_);
    format_set_num_format(bold_money_, MONEY_FORMAT);
    format_set_bold(bold_money_);
    count_ = workbook_add_format(workbook_);
    format_set_num_format(count_, "#,##0");
    bold_count_ = workbook_add_format(workbook_);
    format_set_num_format(bold_count_, "#,##0");
    format_set_bold(bold_count_);
    date_ = workbook_add_format(workbook_);
    format_set_num_format(date_, "dd/mm/yyyy");
    add_sheet(sheet_name);
}

void XlsxWriter::add_sheet(const QString &sheet_name)
{
    if (!workbook_)
        return;
    sheet_ = workbook_add_worksheet(workbook_, sheet_name.toUtf8().constData());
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

void XlsxWriter::write_header(const QStringList &titles, const QList<double> &widths)
{
    if (!sheet_)
        return;
    for (int column = 0; column < titles.size(); ++column) {
        worksheet_write_string(sheet_, 0, static_cast<lxw_col_t>(column),
                               titles[column].toUtf8().constData(), bold_);
        if (column < widths.size())
            worksheet_set_column(sheet_, static_cast<lxw_col_t>(column),
                                 static_cast<lxw_col_t>(column), widths[column], nullptr);
    }
    worksheet_freeze_panes(sheet_, 1, 0);
    next_row_ = 1;
}

void XlsxWriter::write_row(const QStringList &cells)
{
    if (!sheet_)
        return;
    for (int column = 0; column < cells.size(); ++column)
        if (!cells[column].isEmpty())
            worksheet_write_string(sheet_, static_cast<lxw_row_t>(next_row_),
                                   static_cast<lxw_col_t>(column),
                                   cells[column].toUtf8().constData(), nullptr);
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

void XlsxWriter::write_typed_row(const QList<Cell> &cells, bool bold)
{
    if (!sheet_)
        return;
    const auto row = static_cast<lxw_row_t>(next_row_);
    for (int index = 0; index < cells.size(); ++index) {
        const auto column = static_cast<lxw_col_t>(index);
        const Cell &cell = cells[index];
        if (const auto *text = std::get_if<QString>(&cell)) {
            if (!text->isEmpty())
                worksheet_write_string(sheet_, row, column, text->toUtf8().constData(),
                                       bold ? bold_ : nullptr);
        } else if (const auto *amount = std::get_if<std::int64_t>(&cell)) {
            // Whole đồng of up to 15 digits are exact in the sheet's number type.
            worksheet_write_number(sheet_, row, column, static_cast<double>(*amount),
                                   bold ? bold_money_ : money_);
        } else if (const auto *count = std::get_if<Number>(&cell)) {
            worksheet_write_number(sheet_, row, column, static_cast<double>(count->value),
                                   bold ? bold_count_ : count_);
        } else if (const auto *day = std::get_if<QDate>(&cell); day && day->isValid()) {
            lxw_datetime when{day->year(), day->month(), day->day(), 0, 0, 0.0};
            worksheet_write_datetime(sheet_, row, column, &when, date_);
        }
    }
    ++next_row_;
}

bool XlsxWriter::close()
{
    if (!workbook_)
        return false;
    const lxw_error error = workbook_close(workbook_);
    workbook_ = nullptr;
    if (error == LXW_NO_ERROR && (!QFile::exists(path_) || QFile::remove(path_)) &&
        QFile::rename(partial_path_, path_))
        return true;
    QFile::remove(partial_path_);
    return false;
}

} // namespace vantora
