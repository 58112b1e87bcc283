#include "config/defaults.h"
#include "config/settings.h"
#include "support/database_test.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

using namespace Qt::StringLiterals;
using namespace vantora;

namespace {

const char *const VARIABLES[] = {"MONGODB_URI", "MONGODB_DATABASE", "DEFAULT_SUPER_ADMIN_USERNAME",
                                 "DEFAULT_SUPER_ADMIN_PASSWORD"};

// Clears the four variables for the test and restores them afterwards.
class SettingsTest : public vantora::testing::BaseDirTest
{
protected:
    void SetUp() override
    {
        BaseDirTest::SetUp();
        for (const char *name : VARIABLES) {
            saved_.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            qunsetenv(name);
        }
    }
    void TearDown() override
    {
        for (const auto &s : saved_) {
            if (s.was_set)
                qputenv(s.name, s.value);
            else
                qunsetenv(s.name);
        }
        BaseDirTest::TearDown();
    }
    void write_file(const QString &name, const QByteArray &content)
    {
        QFile file(QDir(base_dir_.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    struct Saved
    {
        const char *name;
        QByteArray value;
        bool was_set;
    };
    QList<Saved> saved_;
};

struct CleanCase
{
    QString raw;
    QString cleaned;
};

TEST(CleanSetting, TrimsThenDoubleThenSingleQuotes)
{
    const CleanCase cases[] = {
        {u"  \"mongodb://h/db\"  "_s, u"mongodb://h/db"_s},
        {u"'\"inner\"'"_s, u"\"inner\""_s}, // single outside: inner double quotes stay
        {u"\"'inner'\""_s, u"inner"_s},
        {u"\" a b \""_s, u" a b "_s}, // blanks inside the quotes survive
        {u"\"\"x\"\""_s, u"x"_s},
        {u"   "_s, QString()},
        {u"\"  \"'"_s, u"  \""_s}, // a trailing single quote shields the double quote
    };
    for (const auto &c : cases)
        EXPECT_EQ(clean_setting(c.raw), c.cleaned) << c.raw.toStdString();
}

TEST(DatabaseName, FromThePathOrVantora)
{
    const std::pair<QString, QString> cases[] = {
        {u"mongodb://h:27017/school?replicaSet=rs0"_s, u"school"_s},
        {u"mongodb://u:p@h1:1,h2:2/prod?ssl=true&authSource=admin"_s, u"prod"_s},
        {u"mongodb://h:27017/"_s, u"vantora"_s},
        {u"mongodb://h:27017"_s, u"vantora"_s},
        {QString(), u"vantora"_s},
        {u"not a uri"_s, u"vantora"_s},
    };
    for (const auto &[uri, name] : cases)
        EXPECT_EQ(database_name_from_uri(uri), name) << uri.toStdString();
}

TEST_F(SettingsTest, EnvironmentIsCleanedAndWinsOverDotEnv)
{
    qputenv("MONGODB_URI", "  \"mongodb://env:1/envdb\" ");
    write_file(u".env"_s, "MONGODB_URI=mongodb://file:1/filedb\nMONGODB_DATABASE=' fromfile '\n");
    load_settings(base_dir_.path());
    EXPECT_EQ(settings().mongodb_uri, u"mongodb://env:1/envdb"_s);
    EXPECT_EQ(settings().mongodb_database, u"fromfile"_s);
    EXPECT_EQ(configured_value("MONGODB_DATABASE"), u" fromfile "_s);
}

// Every key once went into the process environment, each one searching all set before it.
TEST_F(SettingsTest, ALargeDotEnvIsReadInLinearTime)
{
    for (const int keys : {80000, 200000}) {
        QByteArray content;
        for (int i = 0; i < keys; ++i)
            content += "KEY_" + QByteArray::number(i) + "=value " + QByteArray::number(i) + "\n";
        content += "# a comment without an equals sign\n";
        content += "KEY_17=last\nMONGODB_URI=mongodb://h:1/many\n";
        write_file(u".env"_s, content);
        load_settings(base_dir_.path());
        EXPECT_EQ(settings().mongodb_database, u"many"_s) << keys;
        EXPECT_EQ(configured_value("KEY_17"), u"last"_s) << keys;
        EXPECT_EQ(configured_value(u"KEY_%1"_s.arg(keys - 1).toLatin1().constData()),
                  u"value %1"_s.arg(keys - 1))
            << keys;
    }
}

TEST_F(SettingsTest, DatabaseComesFromTheUriPath)
{
    write_file(u".env"_s, "MONGODB_URI=mongodb://file:1/filedb?w=majority\n");
    load_settings(base_dir_.path());
    EXPECT_EQ(settings().mongodb_uri, u"mongodb://file:1/filedb?w=majority"_s);
    EXPECT_EQ(settings().mongodb_database, u"filedb"_s);
}

TEST_F(SettingsTest, DeploymentDefaultsFillWhatTheEnvironmentLacks)
{
    write_file(QString::fromLatin1(DEPLOYMENT_DEFAULTS_FILE),
               "DEFAULT_MONGODB_URI=mongodb://deploy:1/\nDEFAULT_SUPER_ADMIN_PASSWORD=S3cret!\n"
               "DEFAULT_SUPER_ADMIN_USERNAME=\n");
    load_settings(base_dir_.path());
    EXPECT_EQ(settings().mongodb_uri, u"mongodb://deploy:1/"_s);
    EXPECT_EQ(settings().mongodb_database, u"vantora"_s);
    EXPECT_EQ(settings().default_super_admin_password, u"S3cret!"_s);
    EXPECT_EQ(settings().default_super_admin_username, u"superadmin"_s);
    // The defaults never enter the environment.
    EXPECT_FALSE(qEnvironmentVariableIsSet("DEFAULT_MONGODB_URI"));
}

TEST_F(SettingsTest, AdministratorValuesAreTakenUnchanged)
{
    qputenv("DEFAULT_SUPER_ADMIN_USERNAME", " Boss ");
    qputenv("DEFAULT_SUPER_ADMIN_PASSWORD", " pass word ");
    load_settings(base_dir_.path());
    EXPECT_EQ(settings().default_super_admin_username, u" Boss "_s);
    EXPECT_EQ(settings().default_super_admin_password, u" pass word "_s);
}

TEST_F(SettingsTest, NothingConfigured)
{
    qputenv("DEFAULT_SUPER_ADMIN_USERNAME", "");
    qputenv("MONGODB_URI", " '' ");
    load_settings(base_dir_.path());
    EXPECT_TRUE(settings().mongodb_uri.isEmpty());
    EXPECT_EQ(settings().mongodb_database, u"vantora"_s);
    EXPECT_EQ(settings().default_super_admin_username, u"superadmin"_s);
    EXPECT_TRUE(settings().default_super_admin_password.isEmpty());
}

} // namespace
