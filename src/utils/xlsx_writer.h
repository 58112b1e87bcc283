#pragma once

#include <QString>
#include <QStringList>

typedef struct lxw_workbook lxw_workbook;
typedef struct lxw_worksheet lxw_worksheet;
typedef struct lxw_format lxw_format;

namespace vantora {

// One worksheet of text cells written as an .xlsx workbook (libxlsxwriter). The workbook is
// written beside the target and takes its place only once complete, so a failed or abandoned
// export leaves an existing file as it was.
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
    // Writes the file; false when it could not be written.
    bool close();

private:
    QString path_;
    QString partial_path_;
    lxw_workbook *workbook_;
    lxw_worksheet *sheet_ = nullptr;
    lxw_format *bold_ = nullptr;
    int next_row_ = 0;
};

} // namespace vantora
