#pragma once

#include "utils/file_opener.h"

namespace vantora {

// Opens files with the application the desktop associates with their type; start-up installs it
// with set_file_opener.
class DesktopFileOpener : public FileOpener
{
public:
    std::optional<QString> open(const QString &path) override;
};

} // namespace vantora
