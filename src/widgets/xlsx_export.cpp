/*
 * Asks for a save location through the replaceable file chooser and makes sure that a chosen path
 * has the workbook extension.
 */
#include "widgets/xlsx_export.h"

#include "widgets/file_chooser.h"

#include <QDir>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace vantora {

QString choose_xlsx_path(QWidget *parent, const QString &caption, const QString &proposed_name)
{
    const QString proposed =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .filePath(proposed_name);
    QString path = file_chooser().save_file(parent, caption, proposed, u"Sổ tính Excel (*.xlsx)"_s);
    // An empty path means cancelled and must stay empty. "report" becomes "report.xlsx", while
    // "report.XLSX" is kept.
    if (!path.isEmpty() && !path.endsWith(u".xlsx"_s, Qt::CaseInsensitive))
        path += u".xlsx"_s;
    return path;
}

} // namespace vantora
