#pragma once

#include "utils/period.h"

#include <QString>

namespace vantora {

// The one pattern of the files the program proposes to save, as the printed documents' own
// names: "{stem}_{MM-yyyy}" for a whole month, "{stem}_{dd-MM-yyyy}" for a day and
// "{stem}_{dd-MM-yyyy}_{dd-MM-yyyy}" for a range, then the extension ("xlsx").
QString export_file_name(const QString &stem, const Period &period, const QString &extension);

} // namespace vantora
