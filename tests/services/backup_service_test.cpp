/*
 * Backs up data through BackupService into a zip archive of JSON lines with a manifest, restores
 * it, and compares the database before and after. The comparison rests on a snapshot that renders
 * each collection as canonical text, so a changed type or byte shows. Around the plain round trip
 * the tests cover center backups, roles, damaged archives, occupied targets, cancelling, and
 * restores that fail halfway. The last ones freeze the server during a restore and let two
 * processes restore the same center at once, checking that what remains is either everything or
 * nothing.
 */
#include "service_fixture.h"

#include "config/database.h"
#include "services/backup_service.h"
#include "store/json_lines.h"
#include "support/installation_process.h"
#include "utils/zip_archive.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <csignal>
#include <map>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

using Lines = std::map<QString, QList<QByteArray>>;

// Every collection's documents as canonical Extended JSON lines in _id order: equal lines are
// equal BSON, type for type and byte for byte.
Lines snapshot()
{
    Lines lines;
    // The names come from the repository that backups use, so collections it leaves out, such as
    // the index marks, do not take part in the comparisons.
    for (const QString &name : BackupRepository().collection_names()) {
        store::JsonLineCursor cursor(get_database().collection(name), {});
        QByteArray line;
        while (cursor.next(line))
            lines[name] << line;
    }
    return lines;
}

std::int64_t stored_total()
{
    std::int64_t total = 0;
    for (const auto &[name, documents] : snapshot())
        total += documents.size();
    return total;
}

// Takes documents as Extended JSON so that a test can spell out the exact stored type of each
// value.
void insert_json(const QString &collection, const QList<QByteArray> &lines)
{
    store::JsonLineBatch batch;
    for (const QByteArray &line : lines) {
        QString error;
        // Returns from this helper only, not from the test, and before anything has been inserted.
        // The text is cut to 200 bytes because a line can be a megabyte long.
        ASSERT_TRUE(batch.add(line, &error)) << error.toStdString() << line.left(200).data();
    }
    batch.insert_into(get_database().collection(collection));
}

QByteArray oid(int n)
{
    // Sixteen fixed digits and n as eight hex digits make the 24 of an object id: 1000 is 3e8 and
    // ends the id as 000003e8. Ids therefore sort in the order of n.
    return QByteArray("{\"$oid\":\"65a0000000000000") +
           QByteArray::number(n, 16).rightJustified(8, '0') + "\"}";
}

// The archive rebuilt with one entry changed (or, for an empty replacement, left out).
void rewrite(const QString &path, const QString &entry,
             const std::function<QByteArray(QByteArray)> &change)
{
    // Everything is held in memory because the new archive is written to the path of the old one.
    std::map<QString, QByteArray> entries;
    {
        // The inner block ends the reader's life before its file is removed.
        const ZipReader reader(path);
        for (const QString &name : reader.entries()) {
            bool ok = false;
            entries[name] = reader.read_all(name, &ok);
            ASSERT_TRUE(ok);
        }
    }
    // Without this check a misspelt entry name would be created by the map's operator below, and
    // the test would spoil nothing.
    ASSERT_TRUE(entries.contains(entry));
    // The manifest is not adjusted, so a changed collection file no longer matches its recorded
    // checksum.
    entries[entry] = change(entries[entry]);
    QFile::remove(path);
    ZipWriter writer(path);
    for (const auto &[name, bytes] : entries) {
        // Tests for null, not for empty: a change function returns QByteArray() to drop an entry,
        // while a file of zero length that is not null is written back.
        if (!bytes.isNull()) {
            ASSERT_TRUE(writer.add_bytes(name, bytes));
        }
    }
    ASSERT_TRUE(writer.close());
}

QJsonObject manifest_of(const QString &path)
{
    bool ok = false;
    // Bytes that are not JSON give an empty object, so a bad manifest shows up in the callers'
    // comparisons and not here.
    return QJsonDocument::fromJson(ZipReader(path).read_all(u"manifest.json"_s, &ok)).object();
}

// Adds a backup folder below the fixture's directory and short ways to back up, restore and start
// on an empty database. Restores run as the system administrator, the role allowed to do so.
class BackupServiceTest : public ServiceTest
{
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        folder_ = base_dir_.filePath(u"backups"_s);
    }

    // The actor's backup, which must succeed.
    QString back_up(const Actor &actor)
    {
        const auto result = BackupService(actor, folder_).back_up();
        // GoogleTest's ASSERT macros need a function returning void, so a failed backup is noted
        // here and the caller goes on with an empty path.
        EXPECT_TRUE(result.ok) << result.message.toStdString();
        return result.value.value_or(QString());
    }

    // A fresh database, with the indexes the program creates at start.
    void fresh_database()
    {
        // The order matters: the old connection is dropped before the database is replaced, and
        // the indexes exist before the test connects again. A restore then meets a database that
        // has its indexes but no documents of its own.
        disconnect();
        use_database(TestServer::Topology::standalone);
        ensure_indexes();
        reconnect();
    }

    ResultWith<std::int64_t> restore(const QString &path, const BackupProgress &progress = {})
    {
        return BackupService(super_actor(root_), folder_).restore(path, progress);
    }

    QString folder_;
    QString root_ = u"65a000000000000000000001"_s;
};

TEST_F(BackupServiceTest, EveryKindOfValueComesBackByteForByte)
{
    QList<QByteArray> values;
    // The values are picked where a careless conversion would lose something: 9007199254740993 is
    // 2^53 + 1, which a double cannot hold, the decimal has trailing zeros, zero is negative, one
    // date lies before 1970, and a string contains a zero character. NaN is unequal even to
    // itself, which is why the comparison works on text.
    values << "{\"_id\":" + oid(1) +
                  ",\"created_at\":{\"$date\":{\"$numberLong\":\"1714552215123\"}},"
                  "\"old\":{\"$date\":{\"$numberLong\":\"-62135596800000\"}},"
                  "\"amount\":{\"$numberLong\":\"9007199254740993\"},"
                  "\"count\":{\"$numberInt\":\"-7\"},"
                  "\"mark\":{\"$numberDouble\":\"9.75\"},\"tenth\":{\"$numberDouble\":\"0.1\"},"
                  "\"tiny\":{\"$numberDouble\":\"4.9406564584124654e-324\"},"
                  "\"negative_zero\":{\"$numberDouble\":\"-0.0\"},"
                  "\"not_a_number\":{\"$numberDouble\":\"NaN\"},"
                  "\"infinite\":{\"$numberDouble\":\"-Infinity\"},"
                  "\"price\":{\"$numberDecimal\":\"1234.5600\"},"
                  "\"flag\":true,\"nothing\":null,"
                  "\"name\":\"Nguy\xe1\xbb\x85n V\xc4\x83n \xc3\x81nh\","
                  "\"nul\":\"a\\u0000b\","
                  "\"bytes\":{\"$binary\":{\"base64\":\"AAEC/w==\",\"subType\":\"00\"}},"
                  "\"uuid\":{\"$binary\":{\"base64\":\"c//"
                  "SZESzTGmQ6OfR38A11A==\",\"subType\":\"04\"}},"
                  "\"pattern\":{\"$regularExpression\":{\"pattern\":\"^a.*\",\"options\":\"i\"}},"
                  "\"stamp\":{\"$timestamp\":{\"t\":1700000000,\"i\":3}},"
                  "\"nested\":[[{\"$numberInt\":\"1\"},[\"x\",{\"deep\":[]}]],{},[]]}";
    insert_json(u"learning_reviews"_s, values);
    // A document of about 1 MB.
    insert_json(u"honors"_s,
                {"{\"_id\":" + oid(2) + ",\"text\":\"" + QByteArray(1 << 20, 'x') + "\"}"});
    // Many documents, across batches.
    QList<QByteArray> leads;
    for (int i = 0; i < 2500; ++i)
        leads << "{\"_id\":" + oid(1000 + i) + ",\"n\":{\"$numberInt\":\"" + QByteArray::number(i) +
                     "\"}}";
    insert_json(u"leads"_s, leads);
    insert_json(u"audit_logs"_s, {"{\"_id\":" + oid(9) + ",\"action\":\"x\"}"});
    // Taken before the backup runs, so the snapshot does not contain any record the backup itself
    // may add.
    const Lines before = snapshot();

    const QString path = back_up(super_actor(root_));
    ASSERT_TRUE(QFileInfo(path).fileName().startsWith(u"SaoLuu_all_"_s));
    const QJsonObject manifest = manifest_of(path);
    EXPECT_EQ(manifest[u"format"_s].toString(), u"vantora-backup"_s);
    EXPECT_EQ(manifest[u"version"_s].toInt(), 1);
    EXPECT_EQ(manifest[u"scope"_s].toString(), u"all"_s);
    EXPECT_FALSE(manifest[u"server_time"_s].toString().isEmpty());
    for (const QJsonValue &entry : manifest[u"collections"_s].toArray()) {
        const QString name = entry[u"name"_s].toString();
        bool ok = false;
        const QByteArray file = ZipReader(path).read_all(name + u".jsonl"_s, &ok);
        ASSERT_TRUE(ok) << name.toStdString();
        // Collections without documents are missing from the snapshot but may be listed in the
        // manifest, and must then have a count of 0.
        EXPECT_EQ(entry[u"count"_s].toInt(), before.contains(name) ? before.at(name).size() : 0);
        // The checksum is that of the file as unpacked, not of its compressed bytes.
        EXPECT_EQ(entry[u"sha256"_s].toString().toLatin1(),
                  QCryptographicHash::hash(file, QCryptographicHash::Sha256).toHex());
    }

    fresh_database();
    const auto result = restore(path);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    // One learning review, one honor, 2500 leads and one audit record make 2503.
    EXPECT_EQ(*result.value, 2503);
    Lines after = snapshot();
    // The restore's own audit record comes last, after what was restored.
    ASSERT_EQ(after[u"audit_logs"_s].size(), 2);
    EXPECT_TRUE(after[u"audit_logs"_s].back().contains(
        u"Khôi phục dữ liệu từ %1: 2503 bản ghi"_s.arg(QFileInfo(path).fileName()).toUtf8()));
    // The restore's own record was not in the database before, so it is taken off to leave what
    // came from the archive.
    after[u"audit_logs"_s].removeLast();
    // Indexing the map with a missing name creates an empty list. Such entries are dropped, since
    // the earlier snapshot has none.
    std::erase_if(after, [](const auto &part) { return part.second.isEmpty(); });
    EXPECT_EQ(after, before);
}

// The mark of the indexes made describes this database: restored elsewhere, it would keep the
// indexes from being made there.
TEST_F(BackupServiceTest, TheIndexesMarkIsNoDataToBackUp)
{
    // First makes sure that there are marks at all; otherwise their absence from the list would
    // mean little.
    ASSERT_TRUE(get_database().collection(INDEX_MARKS_COLLECTION).count({}) > 0);
    EXPECT_FALSE(BackupRepository().collection_names().contains(INDEX_MARKS_COLLECTION));
}

TEST_F(BackupServiceTest, ACenterBackupHoldsItsCenterUsersAndRecords)
{
    const QString own = insert_center(u"Trung tâm A"_s, u"TTA"_s);
    // The second center has an administrator and a student as well, so any record that slipped
    // into the backup from there would raise one of the counts below.
    const QString other = insert_center(u"Trung tâm B"_s, u"TTB"_s);
    const QString admin = insert_user(u"admina"_s, UserRole::CENTER_ADMIN, own);
    insert_user(u"adminb"_s, UserRole::CENTER_ADMIN, other);
    insert_json(u"students"_s,
                {"{\"_id\":" + oid(1) + ",\"center_id\":{\"$oid\":\"" + own.toLatin1() + "\"}}",
                 "{\"_id\":" + oid(2) + ",\"center_id\":{\"$oid\":\"" + other.toLatin1() + "\"}}"});
    const QString path = back_up(center_admin_actor(admin, own));
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(u"SaoLuu_TTA_"_s));
    const QJsonObject manifest = manifest_of(path);
    EXPECT_EQ(manifest[u"scope"_s].toString(), u"center"_s);
    EXPECT_EQ(manifest[u"center_id"_s].toString(), own);
    // A collection missing from the manifest reads as 0 from the map and fails the checks for 1.
    std::map<QString, int> counts;
    for (const QJsonValue &entry : manifest[u"collections"_s].toArray())
        counts[entry[u"name"_s].toString()] = entry[u"count"_s].toInt();
    EXPECT_EQ(counts[u"centers"_s], 1);
    EXPECT_EQ(counts[u"users"_s], 1);
    EXPECT_EQ(counts[u"students"_s], 1);
    const auto audit = audit_records();
    ASSERT_FALSE(audit.empty());
    // The total of 3 is the center, its administrator and its student.
    EXPECT_EQ(audit.back().get(u"action"_s).as_text(), u"Sao lưu dữ liệu TTA: 3 bản ghi"_s);
    EXPECT_EQ(audit.back().get(u"module"_s).as_text(), u"backup"_s);

    // Brought back once the center is gone; refused while any of its ids exist.
    EXPECT_FALSE(restore(path).ok);
    get_database()
        .collection(u"students"_s)
        .delete_many({{u"center_id"_s, *store::ObjectId::from_hex(own)}});
    get_database()
        .collection(u"users"_s)
        .delete_many({{u"center_id"_s, *store::ObjectId::from_hex(own)}});
    // Center B and its administrator stay, so the archive comes back into a database with other
    // data in it. A whole backup would be refused there; a center's backup needs only its own ids
    // to be free.
    get_database()
        .collection(u"centers"_s)
        .delete_many({{u"_id"_s, *store::ObjectId::from_hex(own)}});
    get_database().collection(u"audit_logs"_s).delete_many({});
    const auto result = restore(path);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(*result.value, 3); // the center, its admin and its student
    EXPECT_TRUE(centers_->find_by_id(own));
}

TEST_F(BackupServiceTest, OnlyAdministratorsBackUpAndOnlyTheSystemAdministratorRestores)
{
    const QString center = insert_center(u"Trung tâm A"_s, u"TTA"_s);
    const Actor teacher{u"65a000000000000000000002"_s, u"GV"_s, UserRole::TEACHER, center};
    EXPECT_EQ(BackupService(teacher, folder_).back_up().message,
              u"Bạn không có quyền sao lưu dữ liệu."_s);
    const QString path = back_up(super_actor(root_));
    // The id is the one that restores as system administrator in the other tests. Here it comes
    // with the role of a center administrator and is refused, so the role decides.
    EXPECT_EQ(BackupService(center_admin_actor(root_, center), folder_).restore(path).message,
              u"Chỉ quản trị hệ thống được khôi phục dữ liệu."_s);
}

// One way to make a restore impossible, with the message expected for it. A message may contain
// %1, which the test fills with the archive's file name.
struct Refusal
{
    const char *name;
    // Chooses who makes the backup, and so whether it covers one center or everything. It also
    // makes the test clear the target down to the student.
    bool center_scope;
    // Changes the archive or the target; empty message: the archive's name in "hỏng".
    std::function<void(const QString &path)> spoil;
    QString message;
};

TEST_F(BackupServiceTest, ASpoiltArchiveOrAnOccupiedTargetIsRefusedBeforeWriting)
{
    const QString center = insert_center(u"Trung tâm A"_s, u"TTA"_s);
    insert_json(u"students"_s, {"{\"_id\":" + oid(1) + ",\"center_id\":{\"$oid\":\"" +
                                center.toLatin1() + "\"},\"name\":\"An\"}"});
    const std::vector<Refusal> cases = {
        {"a byte changed inside a line",
         false,
         [](const QString &path) {
             rewrite(path, u"students.jsonl"_s, [](QByteArray bytes) {
                 // Turns "An" into "Bn": the length stays the same and the line is still good
                 // JSON, so nothing but the checksum gives it away.
                 bytes[bytes.indexOf("An")] = 'B';
                 return bytes;
             });
         },
         {}},
        {"a byte changed in the archive",
         false,
         [](const QString &path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             QByteArray bytes = file.readAll();
             // The name is 14 bytes long, so this position lies 26 bytes past the end of its first
             // mention in the archive.
             const qsizetype at = bytes.indexOf("students.jsonl") + 40;
             // An exclusive or with a value other than zero changes the byte whatever it was.
             bytes[at] = char(bytes[at] ^ 0x55);
             // Reading left the position at the end, and without going back the bytes would be
             // appended instead of replacing the old ones.
             file.seek(0);
             file.write(bytes);
         },
         {}},
        {"a file missing",
         false,
         [](const QString &path) {
             // The null array tells rewrite to leave the entry out, while the manifest goes on
             // listing it.
             rewrite(path, u"students.jsonl"_s, [](const QByteArray &) { return QByteArray(); });
         },
         {}},
        {"a line cut off",
         false,
         [](const QString &path) {
             // Drops the very last byte of the file, so that only its end is damaged.
             rewrite(path, u"students.jsonl"_s, [](QByteArray bytes) { return bytes.chopped(1); });
         },
         {}},
        {"another format", false,
         [](const QString &path) {
             // Gets a message of its own: an archive of another format is reported as not being a
             // backup, not as a damaged one.
             rewrite(path, u"manifest.json"_s, [](QByteArray bytes) {
                 return bytes.replace("vantora-backup", "other-backup");
             });
         },
         u"%1 không phải là bản sao lưu của Vantora."_s},
        {"a count that does not match",
         false,
         [](const QString &path) {
             rewrite(path, u"manifest.json"_s, [](const QByteArray &bytes) {
                 // Qt hands out JSON objects and arrays as copies, so the changed entry has to be
                 // put back into the array and the array back into the manifest.
                 QJsonObject manifest = QJsonDocument::fromJson(bytes).object();
                 QJsonArray entries = manifest[u"collections"_s].toArray();
                 for (qsizetype i = 0; i < entries.size(); ++i)
                     if (entries[i][u"name"_s] == u"students"_s) {
                         QJsonObject entry = entries[i].toObject();
                         // There is one student, so 2 is wrong while the checksum still fits. Only
                         // comparing the count with the lines can find this.
                         entry[u"count"_s] = 2;
                         entries[i] = entry;
                     }
                 manifest[u"collections"_s] = entries;
                 return QJsonDocument(manifest).toJson();
             });
         },
         {}},
        {"a whole backup into a database that is not empty", false, [](const QString &) {},
         u"Bản sao lưu toàn bộ chỉ được khôi phục vào một cơ sở dữ liệu trống."_s},
        {"a center whose student exists", true, [](const QString &) {},
         u"Không khôi phục: 1 bản ghi của bản sao lưu đã có trong dữ liệu (students)."_s},
    };
    const QString admin = insert_user(u"admina"_s, UserRole::CENTER_ADMIN, center);
    for (const Refusal &refusal : cases) {
        SCOPED_TRACE(refusal.name);
        // Each case spoils an archive of its own, made from the database as it stands at that
        // moment.
        const QString path =
            back_up(refusal.center_scope ? center_admin_actor(admin, center) : super_actor(root_));
        // Only the center's student is left of it for the occupied case.
        if (refusal.center_scope) {
            // With the center, the users and the audit records gone, the student is the one
            // document that the archive and the database share, which gives the 1 in the expected
            // message.
            get_database().collection(u"centers"_s).delete_many({});
            get_database().collection(u"users"_s).delete_many({});
            get_database().collection(u"audit_logs"_s).delete_many({});
        }
        refusal.spoil(path);
        // Taken after the backup and the clearing, so any difference later is the restore's doing.
        // As audit records are included, a refused restore must not leave one either.
        const Lines before = snapshot();
        const QString file = QFileInfo(path).fileName();
        const auto result = restore(path);
        EXPECT_FALSE(result.ok);
        // An empty message stands for the text about a damaged file, one with %1 gets the file
        // name, and the rest are compared as they are.
        EXPECT_EQ(result.message.toStdString(),
                  (refusal.message.isEmpty()
                       ? u"File sao lưu bị hỏng: %1."_s.arg(file)
                       : (refusal.message.contains(u"%1"_s) ? refusal.message.arg(file)
                                                            : refusal.message))
                      .toStdString());
        EXPECT_EQ(snapshot(), before);
        QFile::remove(path);
        if (refusal.center_scope) {
            insert_center(u"Trung tâm A"_s, u"TTA"_s);
        }
    }
}

TEST_F(BackupServiceTest, ACancelledBackupLeavesNoFile)
{
    QList<QByteArray> leads;
    for (int i = 0; i < 3000; ++i)
        leads << "{\"_id\":" + oid(i) + "}";
    insert_json(u"leads"_s, leads);
    // The callback agrees to go on while done is below the limit. 1000 stops partway through the
    // 3000 leads; 3001 lets 3000 records pass, so the cancellation comes late.
    for (const std::int64_t stop_at : {std::int64_t(1000), std::int64_t(3000 + 1)}) {
        const auto result =
            BackupService(super_actor(root_), folder_)
                .back_up([&](std::int64_t done, std::int64_t) { return done < stop_at; });
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, u"Đã hủy sao lưu."_s);
        // Hidden entries are listed too, so a partly written file under a hidden name would also
        // be found. A folder that was not created gives an empty list as well.
        EXPECT_TRUE(QDir(folder_)
                        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                        .isEmpty());
    }
}

TEST_F(BackupServiceTest, AFailedRestoreRemovesWhatItWrote)
{
    const QString center = insert_center(u"Trung tâm A"_s, u"TTA"_s);
    const QString admin = insert_user(u"admina"_s, UserRole::CENTER_ADMIN, center);
    const QString path = back_up(center_admin_actor(admin, center));
    // The center's records gone, but its administrator's user name taken in another center:
    // the center is written before its users are refused by the user name's unique index.
    get_database().collection(u"centers"_s).delete_many({});
    get_database().collection(u"users"_s).delete_many({});
    // This administrator has the old user name but a new id. No id of the archive exists in the
    // database, so the restore begins to write and fails only at the second document.
    insert_user(u"admina"_s, UserRole::CENTER_ADMIN, insert_center(u"Trung tâm B"_s, u"TTB"_s));
    const Lines before = snapshot();
    const auto result = restore(path);
    EXPECT_FALSE(result.ok);
    // Only the beginning and the end of the message are compared, because the reason in between is
    // the text of the failure itself.
    EXPECT_TRUE(result.message.startsWith(u"Khôi phục thất bại: "_s))
        << result.message.toStdString();
    // The 1 is the center, written before its administrator was refused.
    EXPECT_TRUE(
        result.message.endsWith(u"Đã xóa 1 bản ghi đã ghi; dữ liệu như trước khi khôi phục."_s))
        << result.message.toStdString();
    // The account and center that were there before must survive: the clean-up may remove only
    // what this restore wrote.
    EXPECT_EQ(snapshot(), before);
}

TEST_F(BackupServiceTest, WhatAServerStoppedMidRestoreLeftIsRemovedAtTheNextTry)
{
    QList<QByteArray> leads;
    for (int i = 0; i < 3000; ++i)
        leads << "{\"_id\":" + oid(i) + "}";
    insert_json(u"leads"_s, leads);
    const QString path = back_up(super_actor(root_));
    disconnect();
    // The short timeouts make calls to the frozen server fail after about a second and a half
    // each, instead of holding up the test.
    use_database(TestServer::Topology::standalone,
                 u"socketTimeoutMS=1500&serverSelectionTimeoutMS=1500"_s);
    ensure_indexes();
    reconnect();
    // Asked for after use_database, so that it is the process serving the database in use now.
    const auto server = pid_t(TestServer::get().process_id());
    bool stopped = false;
    const auto cut = restore(path, [&](std::int64_t done, std::int64_t) {
        // A process stopped by SIGSTOP keeps its connections open but answers nothing, so the next
        // write and the clean-up after it both run into the timeout. The flag keeps the signal
        // from being sent twice.
        if (done == 1000 && !stopped)
            stopped = ::kill(server, SIGSTOP) == 0;
        return true;
    });
    ::kill(server, SIGCONT);
    // Checked after the server has been set going again, since a failed ASSERT returns at once and
    // would leave it frozen.
    ASSERT_TRUE(stopped);
    EXPECT_FALSE(cut.ok);
    // The 2000 are the 1000 records already reported and up to 1000 more that were under way, for
    // which no answer says whether they were stored.
    EXPECT_TRUE(cut.message.endsWith(u"Chưa xóa được những bản ghi đã ghi (nhiều nhất 2000); lần "
                                     u"khôi phục sau sẽ xóa chúng trước."_s))
        << cut.message.toStdString();
    const auto again = restore(path);
    ASSERT_TRUE(again.ok) << again.message.toStdString();
    // The second restore finds the remains, removes them and then writes everything anew. Without
    // that step the target would not be empty and the whole backup would be refused.
    EXPECT_TRUE(again.message.startsWith(u"Đã xóa "_s)) << again.message.toStdString();
    EXPECT_EQ(stored_total(), 3000 + 1); // the leads and the restore's record
}

TEST_F(BackupServiceTest, OfTwoInstallationsRestoringOneCenterAtOnceNoneLosesTheOthersWork)
{
    const QString center = insert_center(u"Trung tâm A"_s, u"TTA"_s);
    const QString admin = insert_user(u"admina"_s, UserRole::CENTER_ADMIN, center);
    QList<QByteArray> students;
    // Thousands of students make each restore last long enough for the two to overlap.
    for (int i = 0; i < 2500; ++i)
        students << "{\"_id\":" + oid(i) + ",\"center_id\":{\"$oid\":\"" + center.toLatin1() +
                        "\"},\"code\":\"HS" + QByteArray::number(i) + "\"}";
    insert_json(u"students"_s, students);
    const QString path = back_up(center_admin_actor(admin, center));
    // Users and students name their center in center_id. The center itself has no such filter
    // below, and all centers are counted and cleared.
    const store::Document mine{{u"center_id"_s, *store::ObjectId::from_hex(center)}};
    const auto clear = [&] {
        get_database().collection(u"students"_s).delete_many(mine);
        get_database().collection(u"users"_s).delete_many(mine);
        get_database().collection(u"centers"_s).delete_many({});
    };
    // The students, the center and its administrator.
    const std::int64_t whole = 2500 + 2;
    const auto stored = [&] {
        return get_database().collection(u"students"_s).count(mine) +
               get_database().collection(u"users"_s).count(mine) +
               get_database().collection(u"centers"_s).count({});
    };
    for (int round = 0; round < 10; ++round) {
        // Removes what the winner of the round before brought back; its ids would otherwise have
        // both restores refused from the start.
        clear();
        // Both processes read the same archive but get a directory each, different in every round,
        // so they meet only in the database.
        const auto results =
            run_together(TestServer::get().uri(database_name_), database_name_, center, root_,
                         {{u"restore"_s, path, base_dir_.filePath(u"one-%1"_s.arg(round))},
                          {u"restore"_s, path, base_dir_.filePath(u"other-%1"_s.arg(round))}});
        const auto won =
            std::count_if(results.begin(), results.end(), [](const Result &r) { return r.ok; });
        // No winner is a valid outcome, since each side may run into documents written by the
        // other and give up.
        EXPECT_LE(won, 1) << "round " << round;
        // Either the center is back whole, once, or nothing of it is left.
        EXPECT_EQ(stored(), won == 1 ? whole : 0) << "round " << round;
    }
}

} // namespace
} // namespace vantora::testing
