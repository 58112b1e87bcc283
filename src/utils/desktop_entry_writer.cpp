#include "utils/desktop_entry_writer.h"

#include "config/settings.h"
#include "utils/profile_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

#include <filesystem>

using namespace Qt::StringLiterals;

namespace vantora {

Q_LOGGING_CATEGORY(lcDesktopEntryWriter, "utils.desktop_entry_writer")

namespace {

// The escapes of a desktop entry's string values.
QString escape_value(QString value)
{
    return value.replace(u'\\', u"\\\\"_s)
        .replace(u'\n', u"\\n"_s)
        .replace(u'\t', u"\\t"_s)
        .replace(u'\r', u"\\r"_s);
}

// The program as one double-quoted Exec argument: inside the quotes ", `, $ and \ take a
// backslash, then the value is escaped as any string, and % is doubled so that no part of a
// path reads as a field code.
QString exec_argument(QString program)
{
    for (const QChar special : {u'\\', u'"', u'`', u'$'})
        program.replace(special, u'\\' + QString(special));
    return escape_value(u'"' + program + u'"').replace(u'%', u"%%"_s);
}

// Writes the built-in icon; a launcher without it still starts the program.
bool write_icon(const QString &path)
{
    QFile icon(APP_ICON);
    std::filesystem::create_directories(
        std::filesystem::path(QFileInfo(path).absolutePath().toStdU16String()));
    QSaveFile file(path);
    if (!icon.open(QIODevice::ReadOnly) || !file.open(QIODevice::WriteOnly) ||
        file.write(icon.readAll()) < 0 || !file.commit()) {
        qCWarning(lcDesktopEntryWriter, "Icon not written: %s", qUtf8Printable(file.errorString()));
        return false;
    }
    return true;
}

} // namespace

QString DesktopEntryWriter::icon_path() const
{
    // The applications menu is DATA/applications; icon themes live in DATA/icons.
    return QDir::cleanPath(profile_folders().start_menu +
                           u"/../icons/hicolor/256x256/apps/vantora.png"_s);
}

QString DesktopEntryWriter::desktop_shortcut_path() const
{
    return profile_folders().desktop + u"/Vantora.desktop"_s;
}

QString DesktopEntryWriter::start_menu_shortcut_path() const
{
    return profile_folders().start_menu + u"/Vantora.desktop"_s;
}

Result DesktopEntryWriter::create_shortcut(const QString &shortcut_path, const QString &target,
                                           const QString &working_dir)
{
    std::filesystem::create_directories(
        std::filesystem::path(QFileInfo(shortcut_path).absolutePath().toStdU16String()));

    QString entry = u"[Desktop Entry]\n"
                    u"Type=Application\n"
                    u"Version=1.4\n"
                    u"Name=%1\n"
                    u"Comment=%2\n"
                    u"Exec=%3\n"
                    u"Path=%4\n"
                    u"Terminal=false\n"
                    u"Categories=Office;\n"_s.arg(escape_value(APP_NAME), escape_value(APP_TITLE),
                                                  exec_argument(target), escape_value(working_dir));
    if (const QString icon = icon_path(); write_icon(icon))
        entry += u"Icon=%1\n"_s.arg(escape_value(icon));

    QSaveFile file(shortcut_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(entry.toUtf8()) < 0 || !file.commit()) {
        const QString error = file.errorString();
        qCCritical(lcDesktopEntryWriter, "Shortcut error: %s", qUtf8Printable(error));
        return Result::failure(error);
    }
    // Desktops start only launchers that are executable.
    QFile::setPermissions(shortcut_path, QFile::permissions(shortcut_path) | QFile::ExeOwner |
                                             QFile::ExeGroup | QFile::ExeOther);
    return Result::success(shortcut_path);
}

} // namespace vantora
