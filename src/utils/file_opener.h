#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace vantora {

// Hands a file to the desktop to open with its associated application. The core cannot reach
// the desktop services itself, so the user-interface layer installs the real opener at start-up
// and tests install a recording one.
class FileOpener
{
public:
    virtual ~FileOpener() = default;
    // Starts opening without waiting for the application; nullopt on success, else the reason.
    virtual std::optional<QString> open(const QString &path) = 0;
};

// Installs an opener (nullptr restores the one that refuses); returns the previous one.
std::unique_ptr<FileOpener> set_file_opener(std::unique_ptr<FileOpener> opener);
FileOpener &file_opener();

} // namespace vantora
