/*
 * Runs FileService against real files in a temporary directory and a test database. Source files
 * are written under src and the service stores its copies under Data, so the tests can tell the
 * two apart. After an operation they compare up to three traces: the record, the copy on disk and
 * the audit entries; a refused operation must leave them as they were. The fixture prepares the
 * database, the data folder and a recording opener before it creates the service, and TearDown
 * removes the opener before the database goes.
 */
#include "models/file.h"
#include "repositories/audit_log_repository.h"
#include "repositories/file_repository.h"
#include "services/file_service.h"
#include "store/object_id.h"
#include "support/database_test.h"
#include "utils/clock.h"
#include "utils/file_manager.h"
#include "utils/file_opener.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

// Takes the place of the opener that would start a program: it notes the path and returns an empty
// optional, on which open_file reports success.
class RecordingOpener : public FileOpener
{
public:
    explicit RecordingOpener(QStringList *opened)
        : opened_(opened)
    {}
    std::optional<QString> open(const QString &path) override
    {
        opened_->append(path);
        return std::nullopt;
    }

private:
    // Not owned. The list lives in the fixture, where tests read it after the opener has been
    // handed over to set_file_opener.
    QStringList *opened_;
};

class FileServiceTest : public testing::DatabaseTest
{
protected:
    void SetUp() override
    {
        // Must come first, as the service created at the end needs the database.
        DatabaseTest::SetUp();
        ASSERT_TRUE(work_.isValid());
        // FileManager is one shared instance, so the folder an earlier test set has to be dropped
        // before this test's own is set.
        FileManager::reset_for_tests();
        ASSERT_TRUE(FileManager::instance().set_data_folder(work_.filePath(u"Data"_s)).ok);
        set_file_opener(std::make_unique<RecordingOpener>(&opened_));
        service_.emplace(); // its repository binds to this test's database
    }

    void TearDown() override
    {
        // The opener points at opened_, which dies with the fixture object, so it is taken out
        // while the list still exists.
        set_file_opener(nullptr);
        DatabaseTest::TearDown();
    }

    // Writes the file to be uploaded and returns its path. The default content is 7 bytes long,
    // which is the file_size the tests expect. The QFile closes when the function returns, so the
    // content is on disk before the service reads it.
    QString source(const QString &name, const QByteArray &content = "content")
    {
        const QString path = work_.filePath(u"src/"_s + name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    // Uploads as USER without a related id; an empty center gives a file that belongs to none.
    // ASSERT cannot be used in a function that returns a value, so a failed upload is reported and
    // an empty info returned.
    StoredFileInfo upload(const QString &name, const QString &center,
                          const QString &module = u"document"_s)
    {
        const ResultWith<StoredFileInfo> result =
            service_->upload_file(source(name), center, module, USER, u"Cô Lan"_s);
        EXPECT_TRUE(result.ok) << result.message.toStdString();
        return result.value.value_or(StoredFileInfo{});
    }

    std::int64_t file_records() const { return FileRepository().count(); }
    std::vector<store::Document> audit() const { return AuditLogRepository().find_all(); }

    // Fresh ids for each test object. SetUp stores no center or user under them; the tests need
    // them just to be compared.
    const QString CENTER_A = store::ObjectId::generate().to_hex();
    const QString CENTER_B = store::ObjectId::generate().to_hex();
    const QString USER = store::ObjectId::generate().to_hex();

    QTemporaryDir work_;
    QStringList opened_;
    // Optional because it cannot be constructed with the fixture object, before SetUp has run.
    std::optional<FileService> service_;
};

TEST_F(FileServiceTest, UploadWritesOneRecordAndOneAuditEntry)
{
    // CENTER_A is passed twice, as the owning center and as the related id, and both must arrive
    // in the record.
    const ResultWith<StoredFileInfo> result = service_->upload_file(
        source(u"Giáo án.PDF"_s), CENTER_A, u"center"_s, USER, u"Cô Lan"_s, CENTER_A);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(result.message, u"Upload file thành công."_s);
    const StoredFileInfo &info = *result.value;

    const std::optional<store::Document> record = FileRepository().find_by_id(info._id);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(file_records(), 1);
    EXPECT_EQ(record->get(u"center_id"_s).as_object_id()->to_hex(), CENTER_A);
    EXPECT_EQ(record->get(u"file_path"_s).as_text(), info.file_path);
    // The record keeps the user's file name with its capitals and accents, and the upper-case
    // extension is still recognised as a document.
    EXPECT_EQ(record->get(u"file_name"_s).as_text(), u"Giáo án.PDF"_s);
    EXPECT_EQ(record->get(u"file_type"_s).as_text(), u"document"_s);
    EXPECT_EQ(record->get(u"file_size"_s).as_int64(), 7);
    EXPECT_EQ(record->get(u"module"_s).as_text(), u"center"_s);
    EXPECT_EQ(record->get(u"uploaded_by"_s).as_object_id()->to_hex(), USER);
    EXPECT_EQ(record->get(u"related_id"_s).as_object_id()->to_hex(), CENTER_A);
    EXPECT_TRUE(QFileInfo::exists(info.file_path));
    EXPECT_EQ(service_->get_file_path(info._id), info.file_path);

    const std::vector<store::Document> entries = audit();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].get(u"action"_s).as_text(), u"Upload file Giáo án.PDF"_s);
    // The entry's own module is the area "files"; the module of the uploaded file is in its data.
    EXPECT_EQ(entries[0].get(u"module"_s).as_text(), u"files"_s);
    EXPECT_EQ(entries[0].get(u"user_name"_s).as_text(), u"Cô Lan"_s);
    EXPECT_EQ(entries[0].get(u"user_id"_s).as_object_id()->to_hex(), USER);
    EXPECT_EQ(entries[0].get(u"center_id"_s).as_object_id()->to_hex(), CENTER_A);
    EXPECT_EQ(entries[0].get(u"data"_s).as_document(),
              (store::Document{{u"file_id"_s, info._id}, {u"module"_s, u"center"_s}}));
}

TEST_F(FileServiceTest, UnsupportedFileWritesNothing)
{
    const ResultWith<StoredFileInfo> result =
        service_->upload_file(source(u"setup.exe"_s), CENTER_A, u"document"_s, USER, u"Cô Lan"_s);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, u"Định dạng file '.exe' không được hỗ trợ."_s);
    EXPECT_FALSE(result.value.has_value());
    EXPECT_EQ(file_records(), 0);
    EXPECT_TRUE(audit().empty());
    // The refusal comes before a copy is left in the folder, not just before the record.
    EXPECT_TRUE(QDir(work_.filePath(u"Data/documents"_s)).isEmpty());
}

struct DeleteCase
{
    // Becomes part of the test name, so it must be unique and hold nothing but letters, digits and
    // underscores.
    const char *label;
    bool file_has_center;
    const char *actor_center; // "A", "B" or "" for none
    bool super_admin;
    bool allowed;
};

class FileDeleteTest : public FileServiceTest, public ::testing::WithParamInterface<DeleteCase>
{
};

TEST_P(FileDeleteTest, ChecksTheCenter)
{
    const DeleteCase &c = GetParam();
    const StoredFileInfo info = upload(u"plan.pdf"_s, c.file_has_center ? CENTER_A : QString());
    // The ids are generated per test object and so cannot stand in the static case table; the
    // letters are translated here.
    const QString actor_center = QString::fromUtf8(c.actor_center) == u"A"_s   ? CENTER_A
                                 : QString::fromUtf8(c.actor_center) == u"B"_s ? CENTER_B
                                                                               : QString();
    const Result result =
        service_->delete_file(info._id, USER, u"Thầy Minh"_s, actor_center, c.super_admin);

    EXPECT_EQ(result.ok, c.allowed);
    EXPECT_EQ(QFileInfo::exists(info.file_path), !c.allowed);
    EXPECT_EQ(file_records(), c.allowed ? 0 : 1);
    const std::vector<store::Document> entries = audit();
    if (!c.allowed) {
        EXPECT_EQ(result.message, u"Không có quyền xóa file của trung tâm khác."_s);
        // The one entry is that of the upload; a refused deletion adds none.
        EXPECT_EQ(entries.size(), 1u);
        return;
    }
    EXPECT_EQ(result.message, u"Đã xóa file."_s);
    ASSERT_EQ(entries.size(), 2u);
    // Picks the deletion by its text, so the test does not depend on the order in which find_all
    // returns the entries.
    const store::Document &entry =
        entries[0].get(u"action"_s).as_text().startsWith(u"Xóa"_s) ? entries[0] : entries[1];
    EXPECT_EQ(entry.get(u"action"_s).as_text(), u"Xóa file plan.pdf"_s);
    EXPECT_EQ(entry.get(u"user_name"_s).as_text(), u"Thầy Minh"_s);
    EXPECT_TRUE(entry.get(u"data"_s).as_document().empty());
    // For a file without a center the field is left out, not stored empty.
    EXPECT_EQ(entry.contains(u"center_id"_s), c.file_has_center);
}

// An ordinary actor needs a center equal to the file's, and a missing center on one side is
// refused. The super admin flag allows the deletion even with no center on either side.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileDeleteTest,
    ::testing::Values(DeleteCase{"own_center", true, "A", false, true},
                      DeleteCase{"other_center", true, "B", false, false},
                      DeleteCase{"actor_without_center", true, "", false, false},
                      DeleteCase{"file_without_center", false, "A", false, false},
                      DeleteCase{"super_admin_any_center", true, "", true, true},
                      DeleteCase{"super_admin_file_without_center", false, "", true, true}),
    [](const ::testing::TestParamInfo<DeleteCase> &info) { return std::string(info.param.label); });

TEST_F(FileServiceTest, CopyRemovedByHandKeepsTheRecord)
{
    const StoredFileInfo info = upload(u"plan.pdf"_s, CENTER_A);
    // Removed behind the service's back: deletion then fails, and neither the record nor the audit
    // log changes.
    ASSERT_TRUE(QFile::remove(info.file_path));
    const Result result = service_->delete_file(info._id, USER, u"Cô Lan"_s, CENTER_A);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, u"File không tồn tại."_s);
    EXPECT_EQ(file_records(), 1);
    EXPECT_EQ(audit().size(), 1u);
}

TEST_F(FileServiceTest, UnknownOrIllFormedIdFindsNothing)
{
    upload(u"plan.pdf"_s, CENTER_A);
    // One id of the wrong form, one empty, and one well formed but unused. Deletion runs as super
    // admin and the replacement is a supported type, so the id alone explains the refusal.
    for (const QString &id : {u"abc"_s, u""_s, store::ObjectId::generate().to_hex()}) {
        EXPECT_EQ(service_->delete_file(id, USER, u"Cô Lan"_s, CENTER_A, true).message,
                  u"Không tìm thấy file."_s);
        EXPECT_EQ(service_->open_file(id).message, u"Không tìm thấy file."_s);
        EXPECT_EQ(
            service_->replace_file(id, source(u"new.pdf"_s), USER, u"Cô Lan"_s, CENTER_A).message,
            u"Không tìm thấy file."_s);
        EXPECT_FALSE(service_->get_file_path(id).has_value());
    }
    EXPECT_EQ(file_records(), 1);
    EXPECT_TRUE(opened_.isEmpty());
}

TEST_F(FileServiceTest, ReplaceWithBadFileLeavesEverything)
{
    const StoredFileInfo old = upload(u"plan.pdf"_s, CENTER_A);
    const ResultWith<StoredFileInfo> result =
        service_->replace_file(old._id, source(u"plan.zip"_s), USER, u"Cô Lan"_s, CENTER_A);
    // The new file is judged before the old one is touched, so record, copy and audit log stay as
    // they were.
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, u"Định dạng file '.zip' không được hỗ trợ."_s);
    EXPECT_EQ(file_records(), 1);
    EXPECT_TRUE(FileRepository().find_by_id(old._id).has_value());
    EXPECT_TRUE(QFileInfo::exists(old.file_path));
    EXPECT_EQ(audit().size(), 1u);
}

TEST_F(FileServiceTest, ReplaceUploadsAnewAndDropsTheOld)
{
    const StoredFileInfo old = upload(u"logo.png"_s, CENTER_A, u"center"_s);
    // The upload helper passes no related id, so it is written to the record directly to see
    // whether the replacement takes it over.
    store::Document related{{u"related_id"_s, *store::ObjectId::from_hex(CENTER_A)}};
    FileRepository().update(old._id, related);

    const QString actor = store::ObjectId::generate().to_hex();
    const ResultWith<StoredFileInfo> result = service_->replace_file(
        old._id, source(u"logo-2025.webp"_s), actor, u"Thầy Minh"_s, CENTER_A);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_NE(result.value->_id, old._id);
    EXPECT_FALSE(FileRepository().find_by_id(old._id).has_value());
    EXPECT_FALSE(QFileInfo::exists(old.file_path));
    EXPECT_EQ(file_records(), 1);

    const std::optional<store::Document> record = FileRepository().find_by_id(result.value->_id);
    ASSERT_TRUE(record.has_value());
    // Center, module and related id come from the old record, while uploaded_by is the person who
    // replaced the file.
    EXPECT_EQ(record->get(u"center_id"_s).as_object_id()->to_hex(), CENTER_A);
    EXPECT_EQ(record->get(u"module"_s).as_text(), u"center"_s);
    EXPECT_EQ(record->get(u"related_id"_s).as_object_id()->to_hex(), CENTER_A);
    EXPECT_EQ(record->get(u"uploaded_by"_s).as_object_id()->to_hex(), actor);
    // The folder follows the type of the file, not its module "center".
    EXPECT_EQ(QFileInfo(result.value->file_path).absolutePath(), work_.filePath(u"Data/images"_s));
    // One entry from the first upload and one for the whole replacement, not separate ones for
    // storing and dropping.
    EXPECT_EQ(audit().size(), 2u);
}

TEST_F(FileServiceTest, ReplaceChecksTheCenterLikeDelete)
{
    const StoredFileInfo old = upload(u"plan.pdf"_s, CENTER_A);
    const ResultWith<StoredFileInfo> result =
        service_->replace_file(old._id, source(u"new.pdf"_s), USER, u"Thầy Minh"_s, CENTER_B);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, u"Không có quyền xóa file của trung tâm khác."_s);
    EXPECT_TRUE(QFileInfo::exists(old.file_path));
    // Still one record: the new file was not stored before the refusal.
    EXPECT_EQ(file_records(), 1);
}

TEST_F(FileServiceTest, OpenOnlyWhatLiesInTheDataFolder)
{
    const StoredFileInfo info = upload(u"plan.pdf"_s, CENTER_A);
    EXPECT_EQ(service_->open_file(info._id).message, u"Đã mở file."_s);
    EXPECT_EQ(opened_, QStringList{info.file_path});

    // A record in the shared database may name any path, such as a program elsewhere.
    const QString program = source(u"tool.exe"_s);
    // Inserted past the service, which would have made its own copy. The center matches the one
    // used for deletion, so what is refused is the path.
    const QString foreign = FileRepository().insert(models::build_file_doc(
        CENTER_A, program, u"tool.exe"_s, u"other"_s, 7, USER, u"document"_s));
    EXPECT_EQ(service_->open_file(foreign).message,
              u"Không được phép mở file ngoài thư mục dữ liệu."_s);
    EXPECT_EQ(service_->delete_file(foreign, USER, u"Cô Lan"_s, CENTER_A).message,
              u"Không được phép xóa file ngoài thư mục dữ liệu."_s);
    EXPECT_EQ(opened_.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(program));
}

TEST_F(FileServiceTest, ListsNewestFirstByModule)
{
    // Each reading of the clock moves it on by a minute, so the uploads get rising times and their
    // order is certain.
    QDateTime now = QDateTime::fromString(u"2025-03-01T08:00:00Z"_s, Qt::ISODate);
    clock::set_clock_for_tests([&now] { return now = now.addSecs(60); });
    const StoredFileInfo first = upload(u"a.pdf"_s, CENTER_A);
    const StoredFileInfo second = upload(u"b.png"_s, CENTER_A, u"image"_s);
    const StoredFileInfo third = upload(u"c.pdf"_s, CENTER_A);
    upload(u"d.pdf"_s, CENTER_B);

    auto ids = [](const std::vector<store::Document> &records) {
        QStringList out;
        for (const store::Document &r : records)
            out << r.get(u"_id"_s).as_object_id()->to_hex();
        return out;
    };
    EXPECT_EQ(ids(service_->get_files(CENTER_A)), (QStringList{third._id, second._id, first._id}));
    EXPECT_EQ(ids(service_->get_files(CENTER_A, u"document"_s)),
              (QStringList{third._id, first._id}));
}

TEST_F(FileServiceTest, SearchListsRecordsThenOtherStoredFiles)
{
    const StoredFileInfo own_pdf = upload(u"bao-cao.pdf"_s, CENTER_A);
    upload(u"anh.png"_s, CENTER_A, u"image"_s);
    const StoredFileInfo other_pdf = upload(u"khac.PDF"_s, CENTER_B);

    // Upper-case keyword, lower-case extension: case is ignored. The own file has both a record
    // and a stored copy but appears once, so there are two results, not three.
    const std::vector<store::Document> results = service_->search_files(CENTER_A, u"PDF"_s);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].get(u"_id"_s).as_object_id()->to_hex(), own_pdf._id);
    // A stored file without a record in the results is described from the disk: no _id, the stored
    // name instead of "khac.PDF", and the folder name "documents" as module.
    EXPECT_EQ(results[1], (store::Document{{u"file_path"_s, other_pdf.file_path},
                                           {u"file_name"_s, other_pdf.stored_name},
                                           {u"file_type"_s, u"document"_s},
                                           {u"file_size"_s, std::int64_t{7}},
                                           {u"module"_s, u"documents"_s}}));

    // A keyword from a user's file name finds only the records.
    const std::vector<store::Document> by_name = service_->search_files(CENTER_A, u"bao"_s);
    ASSERT_EQ(by_name.size(), 1u);
    EXPECT_EQ(by_name[0].get(u"file_path"_s).as_text(), own_pdf.file_path);
}

} // namespace
} // namespace vantora
