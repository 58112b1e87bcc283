/*
 * Keeps window geometry between runs in one INI file under base_dir(), with an entry per window
 * name. remember_placement writes an entry and show_where_left reads it back; both build the key
 * through key_of(), so a window must use the same name in both calls.
 */
#include "widgets/window_placement.h"

#include "config/settings.h"

#include <QDir>
#include <QLoggingCategory>
#include <QSettings>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

Q_LOGGING_CATEGORY(lcPlacement, "widgets.window_placement")

QSettings placements()
{
    return QSettings(QDir(base_dir()).filePath(u"vantora_windows.ini"_s), QSettings::IniFormat);
}

QString key_of(const QString &name)
{
    return name + u"/geometry"_s;
}

} // namespace

void remember_placement(const QWidget &window, const QString &name)
{
    QSettings settings = placements();
    settings.setValue(key_of(name), window.saveGeometry());
    // Writes the file now, not at destruction, so that the status read next covers this write.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        qCWarning(lcPlacement).noquote()
            << u"Could not keep where the window was left in %1"_s.arg(settings.fileName());
}

void show_where_left(QWidget &window, const QString &name)
{
    // restoreGeometry also brings a window left on a screen that is gone back onto one.
    const QByteArray saved = placements().value(key_of(name)).toByteArray();
    if (saved.isEmpty() || !window.restoreGeometry(saved)) {
        window.showMaximized();
        return;
    }
    window.show();
}

} // namespace vantora
