#include "widgets/desktop_file_opener.h"

#include <QDesktopServices>
#include <QUrl>

namespace vantora {

std::optional<QString> DesktopFileOpener::open(const QString &path)
{
    // The desktop reports no reason of its own.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return QStringLiteral("không có ứng dụng nào mở được loại file này");
    return std::nullopt;
}

} // namespace vantora
