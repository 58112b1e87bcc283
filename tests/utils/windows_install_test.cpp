/*
 * Checks that launchers for the program are made on the desktop and in the start menu, by two
 * writers: one runs a PowerShell script to make Windows shortcuts, the other writes Linux desktop
 * entries. The fixture points the profile folders into a temporary directory and puts its own
 * directory first on PATH, where a shell script can answer to the name powershell. That script
 * records its arguments, and the tests read them back. PATH and the profile folders are
 * process-wide, so the fixture undoes both changes after each test.
 */
#include "config/settings.h"
#include "support/database_test.h"
#include "support/log_capture.h"
#include "utils/desktop_entry_writer.h"
#include "utils/powershell_shortcut_writer.h"
#include "utils/profile_folders.h"
#include "utils/windows_install.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace vantora {
namespace {

// A profile whose user name holds an apostrophe, and a stand-in "powershell" first on PATH that
// records every call (one line, arguments separated by tabs) before doing what the test asks.
class ShortcutTest : public testing::BaseDirTest
{
protected:
    void SetUp() override
    {
        BaseDirTest::SetUp();
        ASSERT_TRUE(work_.isValid());
        profile_ = work_.filePath(u"Users/O'Brien"_s);
        // The folders are only named here, not created, so the tests also show that the code makes
        // those it needs.
        set_profile_folders_for_tests(ProfileFolders{profile_ + u"/Desktop"_s,
                                                     profile_ + u"/Documents"_s,
                                                     profile_ + u"/Start Menu/Programs"_s});
        bin_ = work_.filePath(u"bin"_s);
        ASSERT_TRUE(QDir().mkpath(bin_));
        saved_path_ = qgetenv("PATH");
        // The old PATH stays behind the new directory, because sleep and desktop-file-validate are
        // still looked up there.
        qputenv("PATH", QFile::encodeName(bin_) + ':' + saved_path_);
    }

    void TearDown() override
    {
        qputenv("PATH", saved_path_);
        // Removes the override set in SetUp, so later tests don't see this temporary profile.
        set_profile_folders_for_tests(std::nullopt);
        BaseDirTest::TearDown();
    }

    // Writes the script that answers for PowerShell. It stores its process id, appends its
    // arguments to the file "calls" and then runs the given shell code, whose exit status becomes
    // its own. A test may call this again to change the behaviour, but "calls" keeps growing until
    // the test deletes it.
    void stand_in(const QString &behaviour)
    {
        QFile script(bin_ + u"/powershell"_s);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The behaviour is joined on after arg() has filled in the directory, so percent signs in
        // it are left alone.
        script.write((u"#!/bin/sh\n"
                      u"echo $$ > '%1/pid'\n"
                      u"printf '%s\\t' \"$@\" >> '%1/calls'\n"
                      u"echo >> '%1/calls'\n"_s.arg(work_.path()) +
                      behaviour + u'\n')
                         .toUtf8());
        script.close();
        // QFile creates the file without execute permission, and without it the script couldn't be
        // started as a program.
        script.setPermissions(script.permissions() | QFile::ExeOwner);
    }

    // Returns one list of arguments for each recorded run, oldest first. A missing file means that
    // nothing ran and gives an empty list. The arguments themselves must hold no tab or newline,
    // since those are the separators.
    QList<QStringList> calls() const
    {
        QFile file(work_.filePath(u"calls"_s));
        QList<QStringList> out;
        if (!file.open(QIODevice::ReadOnly))
            return out;
        for (const QString &line :
             QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
            QStringList args = line.split(u'\t');
            args.removeLast(); // after the closing tab
            out << args;
        }
        return out;
    }

    // The canonical path has symbolic links resolved; the tests expect the launchers to name the
    // program in this form.
    static QString executable()
    {
        return QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    }

    // Deletes the directory with its contents when the fixture is destroyed, so each test starts
    // with no recorded calls.
    QTemporaryDir work_;
    QString profile_;
    QString bin_;
    QByteArray saved_path_;
};

TEST_F(ShortcutTest, NothingRequestedRunsNothing)
{
    // A working script is installed even though no run is expected, so that an unwanted run would
    // be recorded.
    stand_in(u"exit 0"_s);
    PowerShellShortcutWriter writer;
    const ShortcutInstallResult result = install_shortcuts(writer, false, false);
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.created.isEmpty());
    EXPECT_TRUE(calls().isEmpty());
}

TEST_F(ShortcutTest, PowerShellGetsTheQuotedScript)
{
    stand_in(u"exit 0"_s);
    PowerShellShortcutWriter writer;
    const ShortcutInstallResult result = install_shortcuts(writer, true, true);
    ASSERT_TRUE(result.ok);
    const QString desktop = profile_ + u"/Desktop/Vantora.lnk"_s;
    const QString start_menu = profile_ + u"/Start Menu/Programs/Vantora/Vantora.lnk"_s;
    EXPECT_EQ(result.created, (QStringList{desktop, start_menu}));
    // The folders are made before PowerShell runs.
    EXPECT_TRUE(QFileInfo(profile_ + u"/Desktop"_s).isDir());
    EXPECT_TRUE(QFileInfo(profile_ + u"/Start Menu/Programs/Vantora"_s).isDir());

    // Inside a single-quoted PowerShell string an apostrophe is written twice, so O'Brien becomes
    // O''Brien. Left single, it would end the string early.
    auto doubled = [](QString text) { return text.replace(u"'"_s, u"''"_s); };
    const QString exe = executable();
    const QList<QStringList> made = calls();
    // Stops on a wrong count, because the loop indexes made by position.
    ASSERT_EQ(made.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QString script =
            u"$WshShell = New-Object -ComObject WScript.Shell; $s = $WshShell.CreateShortcut('"_s +
            doubled(result.created[i]) + u"'); $s.TargetPath = '"_s + doubled(exe) +
            u"'; $s.WorkingDirectory = '"_s + doubled(QFileInfo(exe).absolutePath()) +
            u"'; $s.Description = 'Vantora – Quản lý cơ sở dạy học'; $s.Save()"_s;
        // The script has to arrive as one argument, with its spaces and quotes intact.
        EXPECT_EQ(made[i], (QStringList{u"-NoProfile"_s, u"-ExecutionPolicy"_s, u"Bypass"_s,
                                        u"-Command"_s, script}));
    }
    // Index 4 is the script, after four option arguments. Writing the doubled apostrophe out by
    // hand checks it independently of the helper above.
    EXPECT_TRUE(made[0][4].contains(u"Users/O''Brien/Desktop/Vantora.lnk'"_s));
}

// One way for the PowerShell run to go wrong, with the message and the log line it must lead to.
struct FailureCase
{
    const char *label;
    // Shell code handed to stand_in.
    const char *behaviour;
    // Only the hanging row shortens this, so that the test needn't wait out the normal limit.
    std::chrono::milliseconds timeout;
    const char *message;  // nullptr: the process runner's own error text
    const char *log_line; // nullptr: "ERROR Shortcut error: " and the message
};

// Uses WithParamInterface because ShortcutTest already derives from a gtest fixture; TestWithParam
// would bring in a second ::testing::Test base.
class ShortcutFailureTest : public ShortcutTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(ShortcutFailureTest, GivesTheReasonAndLogsIt)
{
    const FailureCase &c = GetParam();
    stand_in(QString::fromUtf8(c.behaviour));
    testing::LogCapture log;
    const Result result = create_shortcut(profile_ + u"/Desktop/Vantora.lnk"_s, executable(),
                                          work_.path(), c.timeout);
    EXPECT_FALSE(result.ok);
    if (c.message) {
        EXPECT_EQ(result.message, QString::fromUtf8(c.message));
    } else {
        EXPECT_FALSE(result.message.isEmpty());
    }
    // When the reason is the runner's own text, the expected line is built from the returned
    // message, so the log and the caller must agree.
    const QString line =
        c.log_line ? QString::fromUtf8(c.log_line) : u"ERROR Shortcut error: "_s + result.message;
    EXPECT_EQ(log.lines(u"utils.windows_install"_s), QStringList{line});

    // A process that overran its time is killed, not left behind.
    QFile pid(work_.filePath(u"pid"_s));
    // The script stores its id before doing anything else, but it may be stopped even before that;
    // then there is no file and nothing to look up. A killed process keeps its /proc entry until
    // its parent has collected it, so the check also demands that.
    if (pid.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(QFileInfo::exists(u"/proc/"_s + QString::fromUtf8(pid.readAll()).trimmed()));
    }
}

// The first row shows that error output is trimmed before it is used. The second has no error
// output, so the caller gets a general message while the log line ends after its colon. In the
// third, exec makes sleep take over the shell's process id; without it, killing the shell could
// leave sleep running as a separate child.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShortcutFailureTest,
    ::testing::Values(FailureCase{"error_output", "printf '  Access is denied.\\n\\n' >&2; exit 1",
                                  SHORTCUT_TIMEOUT, "Access is denied.",
                                  "ERROR Shortcut failed: Access is denied."},
                      FailureCase{"silent", "exit 3", SHORTCUT_TIMEOUT, "Không thể tạo shortcut.",
                                  "ERROR Shortcut failed: "},
                      FailureCase{"hangs", "exec sleep 60", 500ms, nullptr, nullptr}),
    [](const ::testing::TestParamInfo<FailureCase> &info) {
        return std::string(info.param.label);
    });

TEST_F(ShortcutTest, MissingPowerShellIsAnError)
{
    // Replaces PATH instead of extending it, so that a PowerShell installed on the machine can't
    // be found either.
    qputenv("PATH", QFile::encodeName(bin_)); // holds no powershell
    testing::LogCapture log;
    const Result result =
        create_shortcut(profile_ + u"/Desktop/Vantora.lnk"_s, executable(), work_.path());
    EXPECT_FALSE(result.ok);
    // The wording belongs to the process runner, so only its presence is checked here, and its
    // copy in the log below.
    EXPECT_FALSE(result.message.isEmpty());
    EXPECT_EQ(log.lines(u"utils.windows_install"_s),
              QStringList{u"ERROR Shortcut error: "_s + result.message});
}

TEST_F(ShortcutTest, InstallStopsAtTheFirstFailure)
{
    PowerShellShortcutWriter writer;

    stand_in(u"exit 1"_s);
    const ShortcutInstallResult desktop_failed = install_shortcuts(writer, true, true);
    EXPECT_FALSE(desktop_failed.ok);
    EXPECT_TRUE(desktop_failed.created.isEmpty());
    EXPECT_EQ(calls().size(), 1); // the Start-menu shortcut is not attempted

    // The script appends to this file, so the second count has to start from nothing.
    QFile::remove(work_.filePath(u"calls"_s));
    // $5 is the script text, after the four options. Only a script that mentions "Start Menu"
    // fails, which lets the desktop shortcut succeed first.
    stand_in(u"case \"$5\" in *\"Start Menu\"*) exit 1;; esac"_s);
    const ShortcutInstallResult start_menu_failed = install_shortcuts(writer, true, true);
    EXPECT_FALSE(start_menu_failed.ok);
    // The shortcut made before the failure stays in the list, so a failed result can still report
    // what exists.
    EXPECT_EQ(start_menu_failed.created, QStringList{writer.desktop_shortcut_path()});
    EXPECT_EQ(calls().size(), 2);
}

// Gives an empty array if the file can't be opened, which then shows up as a mismatch with the
// expected contents.
QByteArray read_bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString read_text(const QString &path)
{
    return QString::fromUtf8(read_bytes(path));
}

// Runs desktop-file-validate on a launcher and returns its exit code, or -1 if it crashed.
// Standard output and error are merged into output, so a failing check can print everything the
// tool said.
int validate(const QString &path, QString *output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(u"desktop-file-validate"_s, {path});
    process.waitForFinished();
    *output = QString::fromUtf8(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

TEST_F(ShortcutTest, LinuxLaunchersAreValidAndOverwritten)
{
    const QString desktop = profile_ + u"/Desktop/Vantora.desktop"_s;
    const QString menu = profile_ + u"/Start Menu/Programs/Vantora.desktop"_s;

    // This overload takes no writer and chooses one itself; here it has to produce desktop
    // entries.
    const ShortcutInstallResult first = install_shortcuts(true, true);
    ASSERT_TRUE(first.ok);
    EXPECT_EQ(first.created, (QStringList{desktop, menu}));
    const QString entry = read_text(desktop);
    EXPECT_EQ(read_text(menu), entry);
    const QString exe = executable();
    // The newlines on both sides tie the match to a whole line, so a longer key that ends in Exec
    // can't satisfy it.
    EXPECT_TRUE(entry.contains(u"\nExec=\""_s + exe + u"\"\n"_s)) << entry.toStdString();
    EXPECT_TRUE(entry.contains(u"\nPath="_s + QFileInfo(exe).absolutePath() + u'\n'));
    EXPECT_TRUE(entry.contains(u"\nComment="_s + APP_TITLE + u'\n'));
    // The icon goes into an icon-theme tree beside the Programs folder, and the launcher refers to
    // it by its full path.
    const QString icon = profile_ + u"/Start Menu/icons/hicolor/256x256/apps/vantora.png"_s;
    EXPECT_TRUE(entry.contains(u"\nIcon="_s + icon + u'\n')) << entry.toStdString();
    QFile built_in(APP_ICON);
    ASSERT_TRUE(built_in.open(QIODevice::ReadOnly));
    EXPECT_EQ(read_bytes(icon), built_in.readAll());
    for (const QString &path : first.created) {
        QString output;
        EXPECT_EQ(validate(path, &output), 0) << output.toStdString();
        EXPECT_FALSE(output.contains(u"error"_s, Qt::CaseInsensitive)) << output.toStdString();
    }

    // Leaves different contents under the same name, so the second install must replace the file
    // and not keep it or add to it.
    QFile stale(desktop);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly | QIODevice::Truncate));
    stale.write("stale");
    stale.close();
    const ShortcutInstallResult second = install_shortcuts(true, true);
    EXPECT_TRUE(second.ok);
    EXPECT_EQ(read_text(desktop), entry);
    // Nothing else may remain in the folder, such as a backup or a temporary file.
    EXPECT_EQ(QDir(profile_ + u"/Desktop"_s).entryList(QDir::Files),
              QStringList{u"Vantora.desktop"_s});
}

TEST_F(ShortcutTest, LauncherEscapesAnAwkwardProgramPath)
{
    DesktopEntryWriter writer;
    // Combines the characters that need care in an Exec value: space, apostrophe, dollar, percent,
    // double quote and backslash.
    const QString program = u"/opt/My Apps/it's $HOME 100% \"x\"\\/vantora"_s;
    const Result result =
        writer.create_shortcut(writer.desktop_shortcut_path(), program, u"/opt/My Apps"_s);
    ASSERT_TRUE(result.ok);
    // On success the message holds the path of the written launcher.
    const QString entry = read_text(result.message);
    // Two layers of escaping add up. Quoting the argument puts a backslash before $, " and \, and
    // a percent sign is doubled; then the rules for string values double every backslash. So $
    // becomes \$ and then \\$, while a single backslash ends up as four.
    EXPECT_TRUE(entry.contains(uR"(Exec="/opt/My Apps/it's \\$HOME 100%% \\"x\\"\\\\/vantora")"_s))
        << entry.toStdString();
    QString output;
    EXPECT_EQ(validate(result.message, &output), 0) << output.toStdString();
}

TEST_F(ShortcutTest, LauncherThatCannotBeWrittenFails)
{
    DesktopEntryWriter writer;
    // A directory with the launcher's name blocks the write even for root, whom missing
    // permissions wouldn't stop.
    ASSERT_TRUE(QDir().mkpath(writer.desktop_shortcut_path())); // a folder in its place
    testing::LogCapture log;
    const ShortcutInstallResult result = install_shortcuts(writer, true, true);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.created.isEmpty());
    // The desktop comes first, so its failure must keep the start menu untouched.
    EXPECT_FALSE(QFileInfo::exists(writer.start_menu_shortcut_path()));
    const QStringList lines = log.lines(u"utils.desktop_entry_writer"_s);
    // Stops before lines[0] is read from an empty list.
    ASSERT_EQ(lines.size(), 1);
    // Only the beginning is fixed, as the rest is the reason for the failed write.
    EXPECT_TRUE(lines[0].startsWith(u"ERROR Shortcut error: "_s));
}

} // namespace
} // namespace vantora
