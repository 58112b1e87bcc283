/*
 * Creates desktop and Start-menu shortcuts to the running program. install_shortcuts works out the
 * executable's path once, then asks a ShortcutWriter for each location and has it create the
 * shortcut there. The writer sits in one process-wide holder that set_shortcut_writer swaps. The
 * free function create_shortcut makes a single .lnk file by running a PowerShell script under a
 * deadline and turns the outcome into a Result.
 */
#include "utils/windows_install.h"

#include "utils/replaceable.h"

#include "config/settings.h"
#include "utils/desktop_entry_writer.h"
#include "utils/powershell_shortcut_writer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>

#include <filesystem>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace vantora {

Q_LOGGING_CATEGORY(lcWindowsInstall, "utils.windows_install")

namespace {

// A PowerShell single-quoted string: only the quote itself needs doubling, so $ and backslashes
// stay literal.
QString quoted(const QString &value)
{
    // "O'Brien" becomes 'O''Brien'. The copy is needed because replace() changes the string it is
    // called on.
    return u'\'' + QString(value).replace(u'\'', u"''"_s) + u'\'';
}

std::unique_ptr<ShortcutWriter> platform_shortcut_writer()
{
#ifdef Q_OS_WIN
    return std::make_unique<PowerShellShortcutWriter>();
#else
    return std::make_unique<DesktopEntryWriter>();
#endif
}

Replaceable<ShortcutWriter> &installed_writer()
{
    // As a function-local static it is built on the first call, so it does not depend on the
    // initialisation order of other files.
    static Replaceable<ShortcutWriter> writer(&platform_shortcut_writer);
    return writer;
}

} // namespace

Result create_shortcut(const QString &shortcut_path, const QString &target,
                       const QString &working_dir, std::chrono::milliseconds timeout)
{
    // Folders that already exist are fine; a failure leaves this function as an exception, not as
    // a Result. UTF-16 keeps non-ASCII folder names intact.
    std::filesystem::create_directories(
        std::filesystem::path(QFileInfo(shortcut_path).absolutePath().toStdU16String()));

    // One multi-argument arg() fills every placeholder in a single pass, so a value holding "%2"
    // stays as it is.
    const QString script =
        u"$WshShell = New-Object -ComObject WScript.Shell; "
        u"$s = $WshShell.CreateShortcut(%1); $s.TargetPath = %2; $s.WorkingDirectory = %3; "
        u"$s.Description = %4; $s.Save()"_s.arg(quoted(shortcut_path), quoted(target),
                                                quoted(working_dir), quoted(APP_TITLE));

    // One limit for starting and finishing together.
    const QDeadlineTimer deadline(timeout);
    QProcess process;
    // The child reads end-of-file at once instead of waiting for input nobody can give.
    process.setStandardInputFile(QProcess::nullDevice());
#ifdef Q_OS_WIN
    // Without this flag a console window would appear when a windowed program starts PowerShell.
    process.setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments *arguments) { arguments->flags |= CREATE_NO_WINDOW; });
#endif
    process.start(u"powershell"_s,
                  {u"-NoProfile"_s, u"-ExecutionPolicy"_s, u"Bypass"_s, u"-Command"_s, script});

    // Evaluated anew for each wait: if starting takes 5 of 30 seconds, finishing gets the other
    // 25.
    const auto remaining_ms = [&deadline] { return int(deadline.remainingTime()); };
    if (!process.waitForStarted(remaining_ms()) || !process.waitForFinished(remaining_ms())) {
        // Read before kill(), which makes the process end as crashed and would replace the
        // message.
        const QString error = process.errorString();
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            // The process has to be gone before the QProcess is destroyed at the return below.
            process.waitForFinished();
        }
        qCCritical(lcWindowsInstall, "Shortcut error: %s", qUtf8Printable(error));
        return Result::failure(error);
    }

    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString output = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        qCCritical(lcWindowsInstall, "Shortcut failed: %s", qUtf8Printable(output));
        return Result::failure(output.isEmpty() ? u"Không thể tạo shortcut."_s : output);
    }
    return Result::success(shortcut_path);
}

ShortcutInstallResult install_shortcuts(bool desktop, bool start_menu)
{
    return install_shortcuts(shortcut_writer(), desktop, start_menu);
}

ShortcutInstallResult install_shortcuts(ShortcutWriter &writer, bool desktop, bool start_menu)
{
    const QFileInfo executable(QCoreApplication::applicationFilePath());
    // The canonical path resolves symbolic links, so the shortcut and its working folder refer to
    // the real executable.
    const QString target = QDir::toNativeSeparators(executable.canonicalFilePath());
    const QString working_dir = QDir::toNativeSeparators(QFileInfo(target).absolutePath());

    ShortcutInstallResult result;
    auto create = [&](const QString &shortcut_path) {
        const Result created = writer.create_shortcut(shortcut_path, target, working_dir);
        if (created.ok)
            result.created << created.message;
        return created.ok;
    };
    // An unrequested shortcut is skipped and counts as no failure, so with both flags false the
    // result is ok with an empty list. When the second one fails, the first stays on disk and in
    // the list.
    if (desktop && !create(writer.desktop_shortcut_path()))
        return result;
    if (start_menu && !create(writer.start_menu_shortcut_path()))
        return result;
    result.ok = true;
    return result;
}

std::unique_ptr<ShortcutWriter> set_shortcut_writer(std::unique_ptr<ShortcutWriter> writer)
{
    // Ownership of the earlier writer passes to the caller, who can hand it back later to restore
    // it.
    return installed_writer().replace(std::move(writer));
}

ShortcutWriter &shortcut_writer()
{
    return installed_writer().get();
}

} // namespace vantora
