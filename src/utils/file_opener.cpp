#include "utils/file_opener.h"

#include "utils/replaceable.h"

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

Replaceable<FileOpener> &installed_opener()
{
    static Replaceable<FileOpener> opener(
        []() -> std::unique_ptr<FileOpener> { return std::make_unique<UnavailableFileOpener>(); });
    return opener;
}

} // namespace

std::unique_ptr<FileOpener> set_file_opener(std::unique_ptr<FileOpener> opener)
{
    return installed_opener().replace(std::move(opener));
}

FileOpener &file_opener()
{
    return installed_opener().get();
}

} // namespace vantora
