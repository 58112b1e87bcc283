/*
 * Checks how AppConfig reads and writes its local JSON file, working on the raw bytes on disk. The
 * fixture's write() and read() bypass AppConfig, so the tests can plant malformed content and
 * compare saved output exactly. One group saves a single key over various earlier contents; the
 * others cover the completion flag, the data folder and the warning logged when a file cannot be
 * parsed.
 */
#include "config/settings.h"
#include "support/database_test.h"
#include "support/log_capture.h"
#include "utils/app_config.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vantora;

namespace {

class AppConfigTest : public vantora::testing::BaseDirTest
{
protected:
    // Replaces the whole file and closes it on return, so AppConfig sees the full content. The
    // ASSERT leaves just this helper on failure, not the calling test.
    void write(const QByteArray &content)
    {
        QFile file(local_config_file());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // A file that cannot be opened reads as empty, which no expected result in the save cases
    // equals.
    QByteArray read()
    {
        QFile file(local_config_file());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

struct SaveCase
{
    const char *name;
    QByteArray before; // empty: no file
    QString key;
    QJsonValue value;
    QByteArray after;
};

class AppConfigSave : public AppConfigTest, public ::testing::WithParamInterface<SaveCase>
{
};

// Saves one key over the earlier content and compares the entire file, so indentation, key order
// and the lack of a final newline are all part of the expectation.
TEST_P(AppConfigSave, WritesExactBytes)
{
    const auto &c = GetParam();
    if (!c.before.isEmpty())
        write(c.before);
    AppConfig::save({{c.key, c.value}});
    EXPECT_EQ(read(), c.after) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AppConfigSave,
    ::testing::Values(
        SaveCase{"first save",
                 {},
                 u"data_folder"_s,
                 u"C:\\Dữ liệu"_s,
                 "{\n  \"data_folder\": \"C:\\\\D\xe1\xbb\xaf li\xe1\xbb\x87u\"\n}"},
        SaveCase{"append keeps order", "{\"data_folder\": \"/d\", \"setup_completed\": true}",
                 u"shortcuts_created"_s, false,
                 "{\n  \"data_folder\": \"/d\",\n  \"setup_completed\": true,\n"
                 "  \"shortcuts_created\": false\n}"},
        SaveCase{"existing key keeps position",
                 "{\"a\": 1, \"data_folder\": \"/x\", \"z\": [1, 2]}", u"data_folder"_s, u"/y"_s,
                 "{\n  \"a\": 1,\n  \"data_folder\": \"/y\",\n  \"z\": [\n    1,\n    2\n  ]\n}"},
        SaveCase{"malformed file is replaced", "{oops", u"setup_completed"_s, true,
                 "{\n  \"setup_completed\": true\n}"},
        SaveCase{"array file is replaced", "[1,2]", u"setup_completed"_s, true,
                 "{\n  \"setup_completed\": true\n}"}),
    [](const auto &info) {
        // GoogleTest allows no spaces in test names, so "first save" becomes first_save.
        std::string name = info.param.name;
        for (auto &ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });

TEST_F(AppConfigTest, CompletionFollowsTruthiness)
{
    // The flag counts as set for any non-empty value, so the string "false" is true, while 0, null
    // and empty strings, lists and objects are not. A top-level array holds no flag at all.
    const std::pair<QByteArray, bool> cases[] = {
        {{}, false},
        {"{\"setup_completed\": false}", false},
        {"{\"setup_completed\": null}", false},
        {"{\"setup_completed\": 0}", false},
        {"{\"setup_completed\": \"\"}", false},
        {"{\"setup_completed\": []}", false},
        {"{\"setup_completed\": {}}", false},
        {"{\"setup_completed\": 1}", true},
        {"{\"setup_completed\": \"false\"}", true},
        {"{\"setup_completed\": true}", true},
        {"[true]", false},
    };
    for (const auto &[content, expected] : cases) {
        // Removes the previous case's file, so that empty content really means a missing file.
        QFile::remove(local_config_file());
        if (!content.isEmpty())
            write(content);
        EXPECT_EQ(AppConfig::is_setup_completed(), expected) << content.toStdString();
    }
}

TEST_F(AppConfigTest, LoadWarnsOnlyForUnreadableJson)
{
    {
        // A new capture for each block keeps the lines of the two loads apart.
        vantora::testing::LogCapture capture;
        // Valid JSON that is not an object gives an empty configuration without a warning.
        write("[1]");
        EXPECT_TRUE(AppConfig::load().isEmpty());
        EXPECT_TRUE(capture.lines(u"utils.app_config"_s).isEmpty());
    }
    {
        vantora::testing::LogCapture capture;
        // The same object would load without the byte order mark in front; with it, the file
        // counts as unreadable and one warning is logged.
        write("\xEF\xBB\xBF{\"setup_completed\": true}");
        EXPECT_TRUE(AppConfig::load().isEmpty());
        const auto lines = capture.lines(u"utils.app_config"_s);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].startsWith(u"WARNING Could not load app config: "_s));
    }
}

// Nesting up to the limit is read; deeper files, however built, are refused as unreadable.
TEST_F(AppConfigTest, DeeplyNestedFilesAreRefusedWithAWarning)
{
    // The outer object is the first level, hence depth - 1 brackets around the 1: nested(32, ...)
    // is the object plus 31 arrays. The flag stands before the deep part, so a result of false
    // shows that the whole file was refused, not read up to the limit.
    const auto nested = [](int depth, const QByteArray &open, const QByteArray &close) {
        return "{\"setup_completed\": true, \"x\": " + open.repeated(depth - 1) + "1" +
               close.repeated(depth - 1) + "}";
    };
    const std::tuple<const char *, QByteArray, bool> cases[] = {
        {"arrays at the limit", nested(32, "[", "]"), true},
        {"arrays one deeper", nested(33, "[", "]"), false},
        {"objects one deeper", nested(33, "{\"k\":", "}"), false},
        {"50,000 levels", nested(50000, "[", "]"), false},
    };
    for (const auto &[name, content, readable] : cases) {
        vantora::testing::LogCapture capture;
        write(content);
        EXPECT_EQ(AppConfig::is_setup_completed(), readable) << name;
        // The single is_setup_completed() call above must log exactly one warning for a refused
        // file and none for a readable one.
        const QStringList lines = capture.lines(u"utils.app_config"_s);
        if (readable) {
            EXPECT_TRUE(lines.isEmpty()) << name;
        } else {
            ASSERT_EQ(lines.size(), 1) << name;
            EXPECT_TRUE(lines[0].startsWith(u"WARNING Could not load app config: "_s)) << name;
        }
    }
}

TEST_F(AppConfigTest, DataFolderAndCompletionMarker)
{
    EXPECT_TRUE(AppConfig::get_data_folder().isEmpty());
    AppConfig::save({{u"data_folder"_s, u"/srv/data"_s}});
    // Adds its key to the saved file; the data folder stored just before must survive.
    AppConfig::mark_setup_completed();
    EXPECT_EQ(AppConfig::get_data_folder(), u"/srv/data"_s);
    EXPECT_TRUE(AppConfig::is_setup_completed());
    // A null folder reads as an empty string, the same as a missing key.
    write("{\"data_folder\": null}");
    EXPECT_TRUE(AppConfig::get_data_folder().isEmpty());
}

} // namespace
