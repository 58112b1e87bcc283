#include "utils/file_opener.h"

namespace vantora {

namespace {

// Until the user-interface layer installs the desktop opener nothing can be opened.
class UnavailableFileOpener : public FileOpener
{
public:
    std::optional<QString> open(const QString &) override
    {
        return QStringLiteral("chưa có trình mở file của hệ thống");
    }
};

std::unique_ptr<FileOpener> &installed_opener()
{
    static std::unique_ptr<FileOpener> opener = std::make_unique<UnavailableFileOpener>();
    return opener;
}

} // namespace

std::unique_ptr<FileOpener> set_file_opener(std::unique_ptr<FileOpener> opener)
{
    if (!opener)
        opener = std::make_unique<UnavailableFileOpener>();
    return std::exchange(installed_opener(), std::move(opener));
}

FileOpener &file_opener()
{
    return *installed_opener();
}

} // namespace vantora
