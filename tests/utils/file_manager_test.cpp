/*
 * Exercises FileManager against real files in a temporary folder: choosing the data folder,
 * saving, opening, deleting and searching. The fixture resets the shared manager and gives it a
 * fresh data folder before each test, since its state would otherwise carry over. Source files are
 * written below src, outside the data folder, and save_file() copies them in. Tests then check the
 * returned message, the disk, the captured log and, for opening, the paths noted by a substitute
 * opener.
 */
#include "config/settings.h"
#include "support/database_test.h"
#include "support/log_capture.h"
#include "support/read_only_path.h"
#include "utils/app_config.h"
#include "utils/file_manager.h"
#include "utils/file_opener.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

// Creates missing parent folders first, so tests can name paths in folders that do not exist yet.
// A failed ASSERT leaves only this helper, not the calling test.
void write_file(const QString &path, const QByteArray &content = "content")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A file of the given size without writing its bytes.
void sparse_file(const QString &path, std::int64_t size)
{
    // Unlike write_file(), this does not create the parent folder; the caller has to.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(size));
}

// Takes the place of the desktop opener, so no program starts during a test. With an error set it
// refuses each open with that text; without one it notes the path and reports success as an empty
// optional.
class RecordingOpener : public FileOpener
{
public:
    explicit RecordingOpener(QStringList *opened, std::optional<QString> error = {})
        : opened_(opened)
        , error_(std::move(error))
    {}
    std::optional<QString> open(const QString &path) override
    {
        if (!error_)
            opened_->append(path);
        return error_;
    }

private:
    // Not owned. The opener itself is handed over to set_file_opener(), so the list stays with the
    // test, which must keep it alive while files may be opened.
    QStringList *opened_;
    std::optional<QString> error_;
};

class FileManagerTest : public testing::BaseDirTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, and the reset precedes set_data_folder() so that nothing
        // remembered from an earlier test is left. A failed ASSERT here keeps the test body from
        // running.
        BaseDirTest::SetUp();
        ASSERT_TRUE(work_.isValid());
        FileManager::reset_for_tests();
        data_ = work_.filePath(u"Data"_s);
        ASSERT_TRUE(manager().set_data_folder(data_).ok);
    }

    void TearDown() override
    {
        // The installed opener may point at a list local to the finished test body, so it must not
        // stay in place for the next test.
        set_file_opener(nullptr);
        BaseDirTest::TearDown();
    }

    // Asks for the instance on each call, so tests can go on using it after reset_for_tests().
    static FileManager &manager() { return FileManager::instance(); }
    QString source(const QString &name) const { return work_.filePath(u"src/"_s + name); }
    // Only builds the path; the file need not exist.
    QString stored(const QString &subdir, const QString &name) const
    {
        return data_ + u'/' + subdir + u'/' + name;
    }

    QTemporaryDir work_;
    QString data_;
};

TEST_F(FileManagerTest, SetDataFolderCreatesLayoutAndRecordsIt)
{
    // SetUp() has already chosen this folder, so this call shows that an existing layout is
    // accepted again.
    const Result again = manager().set_data_folder(data_);
    EXPECT_TRUE(again.ok);
    EXPECT_EQ(again.message, u"Đã thiết lập thư mục dữ liệu: "_s + data_);
    for (const QString &subdir : DATA_SUBDIRS)
        EXPECT_TRUE(QFileInfo(data_ + u'/' + subdir).isDir()) << subdir.toStdString();
    EXPECT_EQ(AppConfig::get_data_folder(), data_);
    // data_root() is an optional; an empty one never equals a string, so this also proves that a
    // root is set.
    EXPECT_EQ(manager().data_root(), data_);

    // A new process reads the folder back from the installation file, unless it is gone.
    FileManager::reset_for_tests();
    EXPECT_TRUE(manager().is_configured());
    EXPECT_EQ(manager().data_root(), data_);
    ASSERT_TRUE(QDir(data_).removeRecursively());
    FileManager::reset_for_tests();
    EXPECT_FALSE(manager().is_configured());
    EXPECT_FALSE(manager().data_root().has_value());
}

TEST_F(FileManagerTest, SetDataFolderThatCannotBeCreatedKeepsThePreviousOne)
{
    // A plain file in the place of the parent folder makes creation fail whatever rights the
    // process has.
    write_file(work_.filePath(u"plain"_s));
    testing::LogCapture log;
    const Result result = manager().set_data_folder(work_.filePath(u"plain/Data"_s));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.startsWith(u"Không thể tạo thư mục dữ liệu: "_s))
        << result.message.toStdString();
    // The size must be asserted before element 0 is read below.
    ASSERT_EQ(log.lines(u"utils.file_manager"_s).size(), 1);
    EXPECT_TRUE(
        log.lines(u"utils.file_manager"_s)[0].startsWith(u"ERROR Failed to set data folder: "_s));
    // The failed call must leave both copies of the setting alone: the one the manager holds and
    // the one in the installation file.
    EXPECT_EQ(manager().data_root(), data_);
    EXPECT_EQ(AppConfig::get_data_folder(), data_);
}

TEST_F(FileManagerTest, AnInstallationFileThatCannotBeWrittenIsAPermissionRefusal)
{
    const testing::ReadOnlyPath installation(local_config_file());
    if (!installation.made())
        GTEST_SKIP() << "this machine cannot make a file unwritable for this process";
    testing::LogCapture log;
    // The folder itself can be created here, so the refusal comes from recording the choice, not
    // from making the layout.
    const Result result = manager().set_data_folder(work_.filePath(u"Other"_s));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, u"Không có quyền ghi vào thư mục đã chọn."_s);
    // Missing write permission gets its own message and no log entry, whereas the failed creation
    // in the previous test is logged as an error.
    EXPECT_TRUE(log.lines(u"utils.file_manager"_s).isEmpty());
    EXPECT_EQ(AppConfig::get_data_folder(), data_);
}

struct SaveCase
{
    const char *name;
    std::int64_t size;
    const char *message; // the refusal, or nullptr when the file is stored
};

class SaveChecksTest : public FileManagerTest, public ::testing::WithParamInterface<SaveCase>
{
};

// Each case passes every earlier check and fails (or passes) exactly one.
TEST_P(SaveChecksTest, ChecksInOrder)
{
    const SaveCase &c = GetParam();
    // source({}) is the src folder itself, which sparse_file() needs to exist.
    QDir().mkpath(source({}));
    sparse_file(source(QString::fromUtf8(c.name)), c.size);

    const ResultWith<StoredFileInfo> result =
        manager().save_file(source(QString::fromUtf8(c.name)), u"document"_s);
    if (c.message) {
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, QString::fromUtf8(c.message));
        EXPECT_FALSE(result.value.has_value());
        // A refused file must leave nothing behind in the target folder, not even a partial copy.
        EXPECT_TRUE(QDir(data_ + u"/documents"_s).isEmpty());
    } else {
        ASSERT_TRUE(result.ok) << result.message.toStdString();
        EXPECT_EQ(result.message, u"Upload file thành công."_s);
        EXPECT_EQ(QFileInfo(result.value->file_path).size(), c.size);
    }
}

// README has no dot, and the leading dot of .profile belongs to the name, so both have an empty
// extension. tool.exe is also too large, yet the extension is named, which puts that check before
// the size. The limit is inclusive: MAX_FILE_SIZE bytes are stored and one byte more is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveChecksTest,
    ::testing::Values(SaveCase{"README", 10, "Định dạng file '' không được hỗ trợ."},
                      SaveCase{".profile", 10, "Định dạng file '' không được hỗ trợ."},
                      SaveCase{"tool.exe", MAX_FILE_SIZE + 1,
                               "Định dạng file '.exe' không được hỗ trợ."},
                      SaveCase{"exact.pdf", MAX_FILE_SIZE, nullptr},
                      SaveCase{"over.pdf", MAX_FILE_SIZE + 1, "File vượt quá giới hạn 100 MB."}));

TEST_F(FileManagerTest, SaveRefusesBeforeLookingAtTheSource)
{
    // The file is missing and also has an unsupported extension; the message shows that existence
    // is checked first. Without a data folder, the same call below reports the missing
    // configuration instead. The full order is configuration, existence, extension, size.
    EXPECT_EQ(manager().save_file(source(u"missing.exe"_s), u"document"_s).message,
              u"File nguồn không tồn tại."_s);

    ASSERT_TRUE(QDir(data_).removeRecursively());
    FileManager::reset_for_tests();
    EXPECT_EQ(manager().save_file(source(u"missing.exe"_s), u"document"_s).message,
              u"Thư mục dữ liệu chưa được cấu hình."_s);
}

TEST_F(FileManagerTest, SavedCopyHasGeneratedNameTimesAndPermissions)
{
    // Accents, a space and an upper-case extension show what is kept and what is changed:
    // file_name stays as it was, while the stored name is 32 hex digits plus the extension in
    // lower case.
    const QString photo = source(u"Ảnh Lớp.JPG"_s);
    write_file(photo, "jpeg bytes");
    // Two different times in the past, so neither a swap nor the moment of copying can pass for
    // them.
    const QDateTime modified = QDateTime::fromString(u"2021-05-04T03:02:01Z"_s, Qt::ISODate);
    const QDateTime read = QDateTime::fromString(u"2022-06-05T04:03:02Z"_s, Qt::ISODate);
    {
        // The times are set after the content is written, because writing would change them again.
        // The block closes the file before it is copied.
        QFile file(photo);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
        ASSERT_TRUE(file.setFileTime(read, QFileDevice::FileAccessTime));
    }
    const auto permissions =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(photo, permissions));

    const ResultWith<StoredFileInfo> first = manager().save_file(photo, u"center"_s);
    // Saving the same source twice must give two separate files, so a second upload cannot
    // overwrite the first.
    const ResultWith<StoredFileInfo> second = manager().save_file(photo, u"center"_s);
    // value is dereferenced below and holds something only after success.
    ASSERT_TRUE(first.ok && second.ok);

    const StoredFileInfo &info = *first.value;
    EXPECT_TRUE(QRegularExpression(u"^[0-9a-f]{32}\\.jpg$"_s).match(info.stored_name).hasMatch())
        << info.stored_name.toStdString();
    // The module center has no folder of its own; its files go to images.
    EXPECT_EQ(info.file_path, stored(u"images"_s, info.stored_name));
    EXPECT_EQ(info.file_name, u"Ảnh Lớp.JPG"_s);
    EXPECT_EQ(info.file_type, u"image"_s);
    // The content "jpeg bytes" is 10 bytes long.
    EXPECT_EQ(info.file_size, 10);
    EXPECT_EQ(info.extension, u".jpg"_s);
    EXPECT_TRUE(info.upload_date.isValid());
    EXPECT_NE(second.value->file_path, info.file_path);

    const QFileInfo copy(info.file_path);
    EXPECT_EQ(copy.lastModified().toUTC(), modified);
    EXPECT_EQ(copy.lastRead().toUTC(), read);
    // The mask keeps Qt's owner (0x7000), group (0x0070) and other (0x0007) bits. It drops the
    // user bits (0x0700), which Qt reports for the current user and which were not part of the
    // value set above. Here 0x6040 is expected: owner read and write, group read.
    EXPECT_EQ(copy.permissions() & 0x7077, permissions & 0x7077);
}

TEST_F(FileManagerTest, ModulesMapToSubfolders)
{
    // Most modules map to their plural, but center shares images and other keeps its name. The
    // single source is saved once per module, which works because saving copies the file and
    // leaves the original in place.
    const std::pair<const char *, const char *> MAP[] = {
        {"student", "students"},   {"teacher", "teachers"},
        {"class", "classes"},      {"assignment", "assignments"},
        {"test", "tests"},         {"admission", "admissions"},
        {"report", "reports"},     {"certificate", "certificates"},
        {"image", "images"},       {"video", "videos"},
        {"document", "documents"}, {"backup", "backups"},
        {"center", "images"},      {"other", "other"},
    };
    write_file(source(u"notes.txt"_s));
    for (const auto &[module, subdir] : MAP) {
        const ResultWith<StoredFileInfo> result =
            manager().save_file(source(u"notes.txt"_s), QString::fromUtf8(module));
        ASSERT_TRUE(result.ok) << module;
        EXPECT_EQ(QFileInfo(result.value->file_path).absolutePath(),
                  data_ + u'/' + QString::fromUtf8(subdir))
            << module;
    }
}

TEST_F(FileManagerTest, SubfolderDeletedByHandIsCreatedAgain)
{
    // Removes a folder that set_data_folder() made, so the save has to create it itself before
    // copying.
    ASSERT_TRUE(QDir(data_ + u"/documents"_s).removeRecursively());
    write_file(source(u"plan.docx"_s));
    const ResultWith<StoredFileInfo> result =
        manager().save_file(source(u"plan.docx"_s), u"document"_s);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_TRUE(QFileInfo::exists(result.value->file_path));
}

TEST_F(FileManagerTest, SaveReportsFileSystemErrors)
{
    write_file(source(u"plan.pdf"_s));
    write_file(data_ + u"/blocked"_s); // a file where the module's folder should be
    testing::LogCapture log;
    // The source exists and has a supported extension, so the save passes its checks and fails
    // only at the target folder. The module blocked is not in the map above and is used as the
    // folder name.
    const ResultWith<StoredFileInfo> result =
        manager().save_file(source(u"plan.pdf"_s), u"blocked"_s);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.startsWith(u"Lỗi khi lưu file: "_s)) << result.message.toStdString();
    ASSERT_EQ(log.lines(u"utils.file_manager"_s).size(), 1);
    EXPECT_TRUE(log.lines(u"utils.file_manager"_s)[0].startsWith(u"ERROR File save error: "_s));
}

TEST_F(FileManagerTest, DeleteAndOpenStoredFile)
{
    write_file(source(u"plan.pdf"_s));
    const QString path = manager().save_file(source(u"plan.pdf"_s), u"document"_s).value->file_path;

    QStringList opened;
    set_file_opener(std::make_unique<RecordingOpener>(&opened));
    const Result open = manager().open_file(path);
    EXPECT_TRUE(open.ok);
    EXPECT_EQ(open.message, u"Đã mở file."_s);
    EXPECT_EQ(opened, QStringList{path});

    const Result removed = manager().delete_file(path);
    EXPECT_TRUE(removed.ok);
    EXPECT_EQ(removed.message, u"Đã xóa file."_s);
    EXPECT_FALSE(QFileInfo::exists(path));

    // The path still lies in the data folder, but the file is gone, so both operations report it
    // as missing.
    EXPECT_EQ(manager().delete_file(path).message, u"File không tồn tại."_s);
    EXPECT_EQ(manager().open_file(path).message, u"File không tồn tại."_s);
    // Still the one entry from before: open_file() refused the missing file without calling the
    // opener.
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(FileManagerTest, OpenReportsTheDesktopsRefusal)
{
    write_file(source(u"plan.pdf"_s));
    const QString path = manager().save_file(source(u"plan.pdf"_s), u"document"_s).value->file_path;
    QStringList opened;
    set_file_opener(std::make_unique<RecordingOpener>(&opened, u"no application"_s));
    testing::LogCapture log;
    const Result result = manager().open_file(path);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, u"Không thể mở file: no application"_s);
    // The opener's reason appears unchanged in the log as well as in the message to the user.
    EXPECT_EQ(log.lines(u"utils.file_manager"_s),
              QStringList{u"ERROR File open error: no application"_s});
}

// The desktop opener would show a folder, or run what a crafted folder holds: only files open.
TEST_F(FileManagerTest, OpeningAFolderOfTheDataFolderIsRefused)
{
    // A real folder and a link to a folder, both named like a PDF, so neither the extension nor
    // the path text can decide. What counts is the kind of object reached once links are followed.
    ASSERT_TRUE(QDir().mkpath(data_ + u"/documents/plan.pdf"_s));
    ASSERT_TRUE(QFile::link(data_ + u"/images"_s, data_ + u"/documents/link.pdf"_s));
    QStringList opened;
    set_file_opener(std::make_unique<RecordingOpener>(&opened));
    for (const QString &folder : {data_ + u"/documents"_s, data_ + u"/documents/plan.pdf"_s,
                                  data_ + u"/documents/link.pdf"_s}) {
        const Result result = manager().open_file(folder);
        EXPECT_FALSE(result.ok) << folder.toStdString();
        EXPECT_EQ(result.message, u"File không tồn tại."_s) << folder.toStdString();
    }
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(FileManagerTest, DeletingAFolderOfTheLayoutFails)
{
    testing::LogCapture log;
    // The folder is empty and lies inside the data folder, so it passes the location check and
    // must still survive. Deleting treats it as a logged failure, while opening a folder answers
    // that the file does not exist.
    const Result result = manager().delete_file(data_ + u"/documents"_s);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.startsWith(u"Lỗi khi xóa file: "_s)) << result.message.toStdString();
    EXPECT_TRUE(QFileInfo(data_ + u"/documents"_s).isDir());
    ASSERT_EQ(log.lines(u"utils.file_manager"_s).size(), 1);
    EXPECT_TRUE(log.lines(u"utils.file_manager"_s)[0].startsWith(u"ERROR File delete error: "_s));
}

struct OutsideCase
{
    const char *label;
    // Creates the file the path finally names and returns the path handed to the manager.
    QString (*prepare)(const QString &work, const QString &data);
};

class OutsideDataFolderTest : public FileManagerTest,
                              public ::testing::WithParamInterface<OutsideCase>
{
};

// Neither operation may touch a file that does not lie below the data folder.
TEST_P(OutsideDataFolderTest, IsRefused)
{
    const QString path = GetParam().prepare(work_.path(), data_);
    // If the file were missing, the refusal could be the one for absent files and would prove
    // nothing about the location.
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    QStringList opened;
    set_file_opener(std::make_unique<RecordingOpener>(&opened));

    const Result removed = manager().delete_file(path);
    EXPECT_FALSE(removed.ok);
    EXPECT_EQ(removed.message, u"Không được phép xóa file ngoài thư mục dữ liệu."_s);
    // exists() follows links, so in the symbolic_link case this covers both the link and its
    // target.
    EXPECT_TRUE(QFileInfo::exists(path));

    const Result open = manager().open_file(path);
    EXPECT_FALSE(open.ok);
    EXPECT_EQ(open.message, u"Không được phép mở file ngoài thư mục dữ liệu."_s);
    EXPECT_TRUE(opened.isEmpty());
}

// Has the signature of prepare, hence the unused second parameter, so it serves as a case itself
// and as a helper for others.
QString outside_file(const QString &work, const QString &)
{
    write_file(work + u"/secret.txt"_s);
    return work + u"/secret.txt"_s;
}

// Each case defeats a simpler way of deciding whether a path lies below the data folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutsideDataFolderTest,
    ::testing::Values(OutsideCase{"plain", outside_file},
                      OutsideCase{"dot_dot",
                                  [](const QString &work, const QString &data) {
                                      outside_file(work, data);
                                      // With the data folder at work/Data, the two steps up from
                                      // documents lead to work/secret.txt, although the text
                                      // begins with the data folder.
                                      return data + u"/documents/../../secret.txt"_s;
                                  }},
                      OutsideCase{"symbolic_link",
                                  [](const QString &work, const QString &data) {
                                      // The path has no step upwards; only resolving the link
                                      // shows that the file lies outside.
                                      QFile::link(outside_file(work, data),
                                                  data + u"/documents/link.txt"_s);
                                      return data + u"/documents/link.txt"_s;
                                  }},
                      OutsideCase{"sibling_with_longer_name",
                                  [](const QString &, const QString &data) {
                                      // The sibling Data2 begins with the same text as Data, so a
                                      // comparison must also respect the end of the folder name.
                                      write_file(data + u"2/documents/a.pdf"_s);
                                      return data + u"2/documents/a.pdf"_s;
                                  }},
                      OutsideCase{"the_folder_itself",
                                  [](const QString &, const QString &data) { return data; }},
                      OutsideCase{"no_data_folder",
                                  [](const QString &work, const QString &data) {
                                      write_file(data + u"/documents/a.pdf"_s);
                                      const QString moved = work + u"/Moved"_s;
                                      // After the rename the recorded folder no longer exists, and
                                      // the reset makes the manager look again. With no data
                                      // folder set, even a file that used to be stored there
                                      // counts as outside.
                                      QDir().rename(data, moved);
                                      FileManager::reset_for_tests();
                                      return moved + u"/documents/a.pdf"_s;
                                  }}),
    [](const ::testing::TestParamInfo<OutsideCase> &info) {
        // GoogleTest allows only letters, digits and underscores in these names, which is why the
        // labels have no spaces or hyphens.
        return std::string(info.param.label);
    });

TEST_F(FileManagerTest, SearchVisitsTheLayoutInOrder)
{
    write_file(stored(u"documents"_s, u"b.PDF"_s));
    write_file(stored(u"students"_s, u"a.pdf"_s));
    write_file(stored(u"images"_s, u"logo.png"_s));
    write_file(stored(u"other"_s, u"c.pdf"_s));                // not a folder of the layout
    write_file(stored(u"documents"_s, u"nested.pdf/d.pdf"_s)); // folders are not entered
    // The target is never created, so the link is broken and must not be listed although its name
    // matches.
    QFile::link(work_.filePath(u"gone.pdf"_s), stored(u"documents"_s, u"broken.pdf"_s));
    ASSERT_TRUE(QDir(data_ + u"/teachers"_s).removeRecursively());
    write_file(data_ + u"/teachers"_s); // not a folder: nothing to list

    auto names = [](const QList<FileSearchMatch> &matches) {
        QStringList out;
        for (const FileSearchMatch &m : matches)
            out << m.module + u'/' + m.file_name;
        return out;
    };
    // Matching ignores case in both directions: "Pd" finds a.pdf and b.PDF. Results follow the
    // layout, students before documents, not the order in which the files were written.
    EXPECT_EQ(names(manager().search_files(u"Pd"_s)),
              (QStringList{u"students/a.pdf"_s, u"documents/b.PDF"_s}));
    // An empty search text matches each listed file, so this also shows that the nested, broken
    // and unlisted entries stay out.
    EXPECT_EQ(names(manager().search_files({})),
              (QStringList{u"students/a.pdf"_s, u"images/logo.png"_s, u"documents/b.PDF"_s}));

    // value(0) gives a default entry when nothing is found, so the checks below fail instead of
    // reading past the end.
    const FileSearchMatch logo = manager().search_files(u"logo"_s).value(0);
    EXPECT_EQ(logo.file_path, stored(u"images"_s, u"logo.png"_s));
    EXPECT_EQ(logo.file_type, u"image"_s);
    // The default content written by write_file() is 7 bytes long.
    EXPECT_EQ(logo.file_size, 7);

    // A data folder that vanishes while the manager is running gives an empty result, without a
    // reset.
    ASSERT_TRUE(QDir(data_).removeRecursively());
    EXPECT_TRUE(manager().search_files({}).isEmpty());
}

TEST(FileTypeTest, ExtensionDecides)
{
    // Only the part after the last dot counts, so a.tar.gz is judged as .gz and becomes other. JPG
    // is found as an image because _extension_of() lowers the case.
    const std::pair<const char *, const char *> CASES[] = {
        {"photo.JPG", "image"}, {"clip.mp4", "video"}, {"sheet.xlsx", "document"},
        {"a.tar.gz", "other"},  {".profile", "other"}, {"README", "other"}};
    for (const auto &[name, type] : CASES)
        EXPECT_EQ(
            FileManager::_detect_file_type(FileManager::_extension_of(QString::fromUtf8(name))),
            QString::fromUtf8(type))
            << name;
    EXPECT_EQ(FileManager::_extension_of(u"a.tar.GZ"_s), u".gz"_s);
    // A trailing dot yields "." and not an empty extension.
    EXPECT_EQ(FileManager::_extension_of(u"file."_s), u"."_s);
}

} // namespace
} // namespace vantora
