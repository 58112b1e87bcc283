#pragma once

#include <QString>

class QWidget;

namespace vantora {

// Asks where to save a workbook, proposing the name in the Documents folder; ".xlsx" is added
// when the chosen name lacks it. Empty when cancelled.
QString choose_xlsx_path(QWidget *parent, const QString &caption, const QString &proposed_name);

} // namespace vantora
