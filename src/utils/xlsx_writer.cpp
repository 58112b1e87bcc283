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
    sheet_ = workbook_add_worksheet(workbook_, sheet_name.toUtf8().constData());
    bold_ = workbook_add_format(workbook_);
    format_set_bold(bold_);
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
