#include "config/install_location.h"
#include "support/read_only_path.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vantora;

namespace {

class InstallLocationTest : public ::testing::Test
{
protected:
    QString program() const { return root_.filePath(u"program"_s); }
    QString user() const { return root_.filePath(u"home/.local/share/Vantora"_s); }
    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        ASSERT_TRUE(QDir().mkpath(program()));
    }
    QTemporaryDir root_;
};

TEST_F(InstallLocationTest, AWritableProgramFolderKeepsEverythingAndIsLeftAsItWas)
{
    const InstallLocation location = InstallLocation::choose(program(), user());
    EXPECT_TRUE(location.is_portable());
    EXPECT_EQ(location.write_dir, program());
    EXPECT_EQ(location.env_files(), QStringList{program() + u"/.env"_s});
    // The write check leaves nothing behind, and the user's folder is not made.
    EXPECT_TRUE(QDir(program()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_FALSE(QFileInfo::exists(user()));
}

TEST_F(InstallLocationTest, AReadOnlyProgramFolderWritesIntoTheUsersFolder)
{
    const vantora::testing::ReadOnlyPath read_only(program());
    if (!read_only.made())
        GTEST_SKIP() << "this machine cannot make a folder unwritable for this process";
    EXPECT_FALSE(can_write_in(program()));
    const InstallLocation location = InstallLocation::choose(program(), user());
    EXPECT_FALSE(location.is_portable());
    EXPECT_EQ(location.program_dir, program());
    EXPECT_EQ(location.write_dir, user());
    EXPECT_TRUE(QFileInfo(user()).isDir());
    // The deployment's file first, then the user's.
    EXPECT_EQ(location.env_files(), (QStringList{program() + u"/.env"_s, user() + u"/.env"_s}));
}

TEST_F(InstallLocationTest, WithoutAUserFolderTheProgramFolderStays)
{
    const vantora::testing::ReadOnlyPath read_only(program());
    EXPECT_TRUE(InstallLocation::choose(program(), QString()).is_portable());
}

TEST(UserDataDir, IsVantoraInTheUsersDataFolder)
{
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", "/srv/profiles/lan/.local/share");
    EXPECT_EQ(user_data_dir(), u"/srv/profiles/lan/.local/share/Vantora"_s);
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(user_data_dir(), QDir::homePath() + u"/.local/share/Vantora"_s);
    if (!saved.isEmpty())
        qputenv("XDG_DATA_HOME", saved);
}

} // namespace
