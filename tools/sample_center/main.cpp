// Creates a sample center with its administrator in the configured database, so that a center
// administrator's window can be looked at (scripts/screenshots). Usage:
//   sample_center USERNAME PASSWORD
// The connection comes from MONGODB_URI, as for the program.

#include "config/database.h"
#include "config/settings.h"
#include "services/center_service.h"
#include "utils/runtime.h"

#include <QCoreApplication>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace vantora;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: sample_center USERNAME PASSWORD\n");
        return 2;
    }
    load_settings(runtime::exe_dir());
    // A long full name, as some are, so that the screenshots show the header at its narrowest.
    const auto result = CenterService().create_center(
        u"Trung tâm Ánh Dương"_s, u"ANHDUONG"_s, args[1], args[2],
        u"Tôn Nữ Hoàng Thị Phương Hoa Nguyễn Ngọc Minh Khuê"_s,
        u"12 Lê Lợi, Quận 1, TP. Hồ Chí Minh"_s, u"0901234567"_s, u"anhduong@example.com"_s);
    close_connection();
    std::fprintf(result.ok ? stdout : stderr, "%s\n", result.message.toUtf8().constData());
    return result.ok ? 0 : 1;
}
