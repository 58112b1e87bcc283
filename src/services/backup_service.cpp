/*
 * Writes the database, or one center's share of it, into a zip of one JSON-lines file per
 * collection plus a manifest, and reads such a zip back. A backup runs from the repository's
 * cursors to temporary files, hashed on the way, and then into a zip with a time-stamped name;
 * listing, the daily due check and pruning work from that name alone. A restore first undoes an
 * interrupted earlier one, then goes through the archive once to check it and once to insert it in
 * batches. Before each batch a note on disk records how far writing may have gone, so that this
 * process or a later one can delete those leading lines again. An empty center id stands for the
 * whole database throughout.
 */
#include "services/backup_service.h"

#include "config/settings.h"
#include "services/server_time.h"
#include "services/settings_service.h"
#include "store/database_error.h"
#include "store/json_lines.h"
#include "utils/file_manager.h"
#include "utils/zip_archive.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>

#include <exception>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcBackup, "services.backup_service")

namespace vantora {

// The key under which the choice is stored. Under a different key the stored choices would no
// longer be found, and automatic_enabled() would answer with its default, which is on.
const QString BackupService::AUTOMATIC_SETTING = u"auto_backup_daily"_s;

namespace {

const QString FORMAT = u"vantora-backup"_s;
// parse_manifest accepts exactly this number, so raising it makes existing archives unreadable
// unless the parser also learns to take the old one.
constexpr int VERSION = 1;
const QString MANIFEST = u"manifest.json"_s;
// Lives in the backups folder next to the archives. Its name does not match the "SaoLuu_*.zip"
// pattern, so it is not listed or pruned as a backup.
const QString PENDING = u".restore_pending.json"_s;
// Fixed width, 15 characters: backups() cuts exactly that many out of a file name and parses them.
// A changed format would make existing archives disappear from the list.
const QString STAMP = u"yyyyMMdd-HHmmss"_s;
// Also the step between progress reports while backing up, and the most documents that can be in
// doubt when a restore breaks off.
constexpr std::int32_t BATCH_DOCUMENTS = 1000;
// 8,388,608 bytes. A batch goes out at whichever limit it reaches first, so large documents do not
// pile up in memory until there are 1000 of them.
constexpr std::size_t BATCH_BYTES = 8 << 20;

// One collection as the manifest describes it. parse_manifest fills it by position, so the order
// of the fields matters.
struct Entry
{
    QString collection;
    std::int64_t count = 0;
    // Taken over the uncompressed lines including their line breaks, in lower case.
    QByteArray sha256; // hex
};

// The checked content of manifest.json. The two center fields are written for a center's backup
// only; the id is checked on reading, the code is taken as it stands.
struct Manifest
{
    QString scope; // "all" or "center"
    QString center_id;
    QString center_code;
    QList<Entry> entries;
};

// A center's code as a part of a file name: any character a file system could refuse or read
// as a folder becomes "_".
QString file_safe(QString code)
{
    // Replaces character for character, so the length stays the same: "HN 01/A" becomes "HN_01_A".
    // The test against 127 also turns accented letters into "_", although isLetterOrNumber()
    // accepts them.
    for (QChar &c : code)
        if (!(c.isLetterOrNumber() || c == u'-' || c == u'_') || c.unicode() > 127)
            c = u'_';
    return code;
}

QString entry_file(const QString &collection)
{
    return collection + u".jsonl"_s;
}

// A name the server accepts and the zip cannot turn into a path elsewhere.
bool plausible_collection(const QString &name)
{
    // The first character cannot be a dot or a hyphen and a slash is not in the set, so "../x" is
    // refused and entry names stay flat. At most 120 characters: one plus up to 119.
    static const QRegularExpression allowed(u"^[A-Za-z0-9_][A-Za-z0-9_.-]{0,119}$"_s);
    return allowed.match(name).hasMatch() && !name.startsWith(u"system."_s);
}

// Each path that returns nothing has first put a message for the user into refusal, which must not
// be null. The format is tested before the version, so a foreign zip is reported as foreign and
// not as a backup of the wrong version.
std::optional<Manifest> parse_manifest(const QByteArray &bytes, QString *refusal,
                                       const QString &file)
{
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &error);
    const QString broken = u"File sao lưu bị hỏng: %1."_s.arg(file);
    if (error.error != QJsonParseError::NoError || !json.isObject()) {
        *refusal = broken;
        return std::nullopt;
    }
    const QJsonObject root = json.object();
    if (root.value(u"format"_s).toString() != FORMAT) {
        *refusal = u"%1 không phải là bản sao lưu của Vantora."_s.arg(file);
        return std::nullopt;
    }
    // A missing or non-numeric version becomes -1 and is refused like any other mismatch.
    if (root.value(u"version"_s).toInt(-1) != VERSION) {
        *refusal = u"Bản sao lưu %1 có phiên bản %2, chương trình này không đọc được."_s.arg(
            file, root.value(u"version"_s).toVariant().toString());
        return std::nullopt;
    }
    Manifest manifest;
    manifest.scope = root.value(u"scope"_s).toString();
    manifest.center_id = root.value(u"center_id"_s).toString();
    manifest.center_code = root.value(u"center_code"_s).toString();
    const bool center = manifest.scope == u"center";
    // A center's backup needs a well-formed id, because the id later goes into the audit entry of
    // the restore.
    if ((manifest.scope != u"all" && !center) ||
        (center && !store::ObjectId::from_hex(manifest.center_id))) {
        *refusal = broken;
        return std::nullopt;
    }
    // Lower case only, since the restore compares this text byte for byte with the output of
    // toHex().
    static const QRegularExpression hex64(u"^[0-9a-f]{64}$"_s);
    QSet<QString> seen;
    for (const QJsonValue &value : root.value(u"collections"_s).toArray()) {
        const QJsonObject object = value.toObject();
        // Missing fields turn into values that the test below refuses: an empty name, a count of
        // -1, an empty hash.
        Entry entry{object.value(u"name"_s).toString(),
                    static_cast<std::int64_t>(object.value(u"count"_s).toDouble(-1)),
                    object.value(u"sha256"_s).toString().toLatin1()};
        // A collection listed twice would be inserted twice, and the note of written documents
        // would hold two counts for one entry file.
        if (!plausible_collection(entry.collection) || entry.count < 0 ||
            !hex64.match(QString::fromLatin1(entry.sha256)).hasMatch() ||
            seen.contains(entry.collection)) {
            *refusal = broken;
            return std::nullopt;
        }
        seen.insert(entry.collection);
        manifest.entries << entry;
    }
    return manifest;
}

// Every line of an entry, with the entry's SHA-256 worked out on the way. False when the entry
// is missing or unreadable, or when on_line answered false.
bool for_each_line(const ZipReader &zip, const QString &entry, QCryptographicHash *hash,
                   const std::function<bool(QByteArrayView)> &on_line)
{
    // Holds the beginning of a line whose end has not arrived yet. With the chunks "ab\ncd" and
    // "ef\n", the first call delivers "ab" and keeps "cd"; the second completes it to "cdef" and
    // leaves nothing.
    QByteArray pending;
    // Remembers that on_line broke off, so that the result is false whatever zip.read() answers in
    // that case.
    bool stopped = false;
    const bool read = zip.read(entry, [&](QByteArrayView chunk) {
        if (hash)
            hash->addData(chunk);
        pending.append(chunk);
        qsizetype start = 0;
        for (qsizetype end; (end = pending.indexOf('\n', start)) >= 0; start = end + 1) {
            // The view points into pending and holds only during the call, because the buffer is
            // shortened afterwards. It does not include the line break.
            if (!on_line(QByteArrayView(pending).sliced(start, end - start))) {
                stopped = true;
                return false;
            }
        }
        // Done once per chunk and not once per line, which would move the rest of the buffer each
        // time.
        pending.remove(0, start);
        return true;
    });
    if (!read || stopped)
        return false;
    // Every line ends with its break: anything after the last one is a cut-off line.
    return pending.isEmpty();
}

// The first `count` documents of each entry, the ones an interrupted restore may have written.
using Written = QList<std::pair<QString, std::int64_t>>;

QJsonObject pending_json(const QString &archive, const Written &written)
{
    QJsonArray parts;
    // The count is stored as a JSON number through double, which is exact for whole numbers up to
    // 2^53.
    for (const auto &[collection, count] : written)
        parts.append(QJsonObject{{u"collection"_s, collection}, {u"count"_s, double(count)}});
    return {{u"file"_s, archive}, {u"written"_s, parts}};
}

// Removes the first documents of each entry again; returns how many went. Throws on a database
// failure, or std::runtime_error when the archive cannot be read back.
std::int64_t remove_written(const BackupRepository &repository, const QString &archive,
                            const Written &written)
{
    // Reads the lines in the same order in which the restore inserted them; that order is what
    // makes a plain count enough to say which documents to delete.
    const ZipReader zip(archive);
    std::int64_t removed = 0;
    for (const auto &entry : written) {
        const QString &collection = entry.first;
        // A name of its own: a structured binding cannot be captured by the lambda below.
        const std::int64_t count = entry.second;
        const store::Collection target = repository.collection(collection);
        store::JsonLineBatch batch;
        std::int64_t seen = 0;
        for_each_line(zip, entry_file(collection), nullptr, [&](QByteArrayView line) {
            if (seen++ >= count)
                return false;
            batch.add(line, nullptr);
            if (batch.size() >= BATCH_DOCUMENTS || batch.bytes() >= BATCH_BYTES) {
                removed += batch.delete_from(target);
                batch.clear();
            }
            return true;
        });
        // Not one line came although some were noted: the archive was moved, deleted or damaged.
        // Without the exception the caller would drop its note while the documents are still in
        // the database.
        if (seen == 0 && count > 0)
            throw std::runtime_error("the archive can no longer be read");
        // The rest below a full batch; the limits inside the loop do not catch it.
        removed += batch.delete_from(target);
    }
    return removed;
}

} // namespace

BackupService::BackupService(Actor actor, QString folder)
    : actor_(std::move(actor))
    , folder_(std::move(folder))
{}

bool BackupService::can_back_up() const
{
    // A center administrator without a center is refused, because an empty center id would widen
    // the backup to the whole database.
    return actor_.role == UserRole::SUPER_ADMIN ||
           (actor_.role == UserRole::CENTER_ADMIN && !actor_.center_id.isEmpty());
}

bool BackupService::can_restore() const
{
    return actor_.role == UserRole::SUPER_ADMIN;
}

// Creates a given folder on demand. Without one it asks FileManager, which can throw while no data
// folder is configured, so callers have to expect std::exception.
QString BackupService::folder() const
{
    if (!folder_.isEmpty()) {
        QDir().mkpath(folder_);
        return folder_;
    }
    return FileManager::instance().get_subdir(u"backups"_s);
}

// Empty when the actor's center is not found. Callers must test for that: backups() then lists
// nothing and back_up() refuses.
QString BackupService::scope_name() const
{
    if (actor_.role == UserRole::SUPER_ADMIN)
        return u"all"_s;
    const auto center = centers_.find_by_id(actor_.center_id);
    return center ? center->get(u"code"_s).as_text() : QString();
}

// A missing permission, folder or center gives an empty list, not an error. A caller that must
// tell "no backups" from "no folder" has to ask folder() itself, as automatic_due() does.
QList<BackupFile> BackupService::backups() const
{
    QList<BackupFile> found;
    if (!can_back_up())
        return found;
    QString directory;
    try {
        directory = folder();
    } catch (const std::exception &) {
        return found;
    }
    const QString scope = scope_name();
    if (scope.isEmpty())
        return found;
    const QString prefix = u"SaoLuu_%1_"_s.arg(file_safe(scope));
    const QStringList names =
        QDir(directory).entryList({prefix + u"*.zip"_s}, QDir::Files, QDir::Name | QDir::Reversed);
    for (const QString &name : names) {
        // The pattern above is too wide when one code begins with another: for "HN" it also finds
        // "SaoLuu_HN_B_20250102-030405.zip". There the 15 characters after the prefix are
        // "B_20250102-0304", which is no date, so the file is left out. A suffix such as "-2" lies
        // behind the part that is cut out.
        const QDateTime made_at =
            QDateTime::fromString(name.mid(prefix.size(), STAMP.size()), STAMP);
        if (made_at.isValid())
            found << BackupFile{QDir(directory).filePath(name), name, made_at};
    }
    // Two made in the same second: "-2" is the later one.
    std::stable_sort(found.begin(), found.end(), [](const BackupFile &a, const BackupFile &b) {
        // "-2" and "-3" give names of equal length; the stable sort then keeps the reversed name
        // order from above, which puts "-3" first.
        return a.made_at != b.made_at ? a.made_at > b.made_at
                                      : a.file_name.size() > b.file_name.size();
    });
    return found;
}

// Reports each document twice, once when read and once when zipped, so the total given to progress
// is twice the number of documents. With 3000 documents, reading reports up to 3000 of 6000, and
// half of the zipping gives 3000 + 1500 = 4500.
ResultWith<QString> BackupService::back_up(const BackupProgress &progress)
{
    using Failure = ResultWith<QString>;
    if (!can_back_up())
        return Failure::failure(u"Bạn không có quyền sao lưu dữ liệu."_s);
    try {
        const QString scope = scope_name();
        if (scope.isEmpty())
            return Failure::failure(u"Không tìm thấy trung tâm."_s);
        QString directory;
        try {
            directory = folder();
        } catch (const std::exception &) {
            return Failure::failure(u"Chưa cấu hình thư mục dữ liệu."_s);
        }
        const QString center_id =
            actor_.role == UserRole::SUPER_ADMIN ? QString() : actor_.center_id;
        // One reading of the server's clock for both the file name (local time) and the manifest
        // (UTC). automatic_due() compares the date in the name with the same clock.
        const QDateTime now = server_now();
        QString file_name = u"SaoLuu_%1_%2.zip"_s.arg(scope, now.toLocalTime().toString(STAMP));
        // A second backup within the same second gets "-2", a third "-3", so that an existing
        // archive is not overwritten.
        for (int n = 2; QFileInfo::exists(QDir(directory).filePath(file_name)); ++n)
            file_name =
                u"SaoLuu_%1_%2-%3.zip"_s.arg(scope, now.toLocalTime().toString(STAMP)).arg(n);
        const QString path = QDir(directory).filePath(file_name);

        const QStringList collections = repository_.collection_names();
        std::int64_t total = 0;
        // Counted before reading, so it serves the progress display only; the manifest gets the
        // number of lines actually written.
        for (const QString &collection : collections)
            total += repository_.count(collection, center_id);

        // The lines go to temporary files first, so that nothing but one batch is in memory.
        QTemporaryDir work(QDir(directory).filePath(u".saoluu-XXXXXX"_s));
        // The temporary folder is deleted with its content when work goes out of scope, which
        // covers each early return and exception below. It lies in the backups folder, so that
        // disk needs room for the uncompressed lines as well as for the zip.
        if (!work.isValid())
            return Failure::failure(u"Không ghi được vào thư mục %1."_s.arg(directory));
        const QString cancelled = u"Đã hủy sao lưu."_s;
        QJsonArray entries;
        std::int64_t done = 0;
        QByteArray line;
        for (const QString &collection : collections) {
            QFile file(work.filePath(entry_file(collection)));
            if (!file.open(QIODevice::WriteOnly))
                return Failure::failure(u"Không ghi được vào thư mục %1."_s.arg(directory));
            QCryptographicHash hash(QCryptographicHash::Sha256);
            std::int64_t count = 0;
            const auto cursor = repository_.read(collection, center_id);
            while (cursor->next(line)) {
                // The break belongs to the hashed bytes, and the reader takes a last line without
                // one as cut off.
                line.append('\n');
                hash.addData(line);
                if (file.write(line) != line.size())
                    return Failure::failure(
                        u"Không ghi được file sao lưu: %1"_s.arg(file.errorString()));
                ++count;
                // done runs on across collections, so small collections together still reach a
                // report. The report comes first and its answer decides whether to go on.
                if (++done % BATCH_DOCUMENTS == 0 && progress && !progress(done, total * 2))
                    return Failure::failure(cancelled);
            }
            // write() may merely have filled a buffer; a full disk can show up only here. It has
            // to be noticed before the entry goes into the manifest.
            if (!file.flush())
                return Failure::failure(
                    u"Không ghi được file sao lưu: %1"_s.arg(file.errorString()));
            entries.append(QJsonObject{{u"name"_s, collection},
                                       {u"count"_s, double(count)},
                                       {u"sha256"_s, QString::fromLatin1(hash.result().toHex())}});
        }
        QJsonObject manifest{{u"format"_s, FORMAT},
                             {u"version"_s, VERSION},
                             {u"server_time"_s, now.toUTC().toString(Qt::ISODateWithMs)},
                             {u"scope"_s, center_id.isEmpty() ? u"all"_s : u"center"_s},
                             {u"program_version"_s, APP_VERSION},
                             {u"collections"_s, entries}};
        if (!center_id.isEmpty()) {
            manifest.insert(u"center_id"_s, center_id);
            manifest.insert(u"center_code"_s, scope);
        }

        ZipWriter zip(path);
        // The chain of && stops at the first failure: later files are not added, close() is not
        // called, and the clean-up below runs.
        bool added =
            zip.is_open() &&
            zip.add_bytes(MANIFEST, QJsonDocument(manifest).toJson(QJsonDocument::Indented));
        for (const QString &collection : collections)
            added = added &&
                    zip.add_file(entry_file(collection), work.filePath(entry_file(collection)));
        const bool closed = added && zip.close([&](double share) {
            return !progress || progress(done + std::int64_t(share * double(total)), total * 2);
        });
        if (!closed) {
            // A half-written zip already has a valid name. Left in place it would be listed as a
            // backup and make automatic_due() believe that today's is done.
            QFile::remove(path);
            if (zip.error() == u"cancelled")
                return Failure::failure(cancelled);
            return Failure::failure(u"Không ghi được file sao lưu: %1"_s.arg(zip.error()));
        }
        // As secret as the database: the password hashes are in it.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The answer is ignored, since the archive is complete and there is nothing left to
        // cancel.
        if (progress)
            progress(total * 2, total * 2);
        audit_.log(actor_.id, actor_.name,
                   u"Sao lưu dữ liệu %1: %2 bản ghi"_s.arg(
                       center_id.isEmpty() ? u"toàn bộ"_s : scope, QString::number(done)),
                   u"backup"_s, {{u"file"_s, file_name}}, center_id);
        return ResultWith<QString>::success(
            u"Đã sao lưu %1 bản ghi vào %2."_s.arg(QString::number(done), file_name), path);
    } catch (const store::DatabaseError &error) {
        qCWarning(lcBackup) << "Backup failed:" << error.message();
        return Failure::failure(u"Lỗi khi sao lưu: %1"_s.arg(error.message()));
    }
}

ResultWith<std::int64_t> BackupService::restore(const QString &archive_path,
                                                const BackupProgress &progress)
{
    using Failure = ResultWith<std::int64_t>;
    if (!can_restore())
        return Failure::failure(u"Chỉ quản trị hệ thống được khôi phục dữ liệu."_s);
    try {
        // Has to come before the checks in restore_checked(): leftovers of an earlier attempt
        // would count as existing documents and make the restore refuse.
        const Result cleaned = clean_interrupted();
        if (!cleaned.ok)
            return Failure::failure(cleaned.message);
        ResultWith<std::int64_t> result = restore_checked(archive_path, progress);
        if (!cleaned.message.isEmpty())
            result.message = cleaned.message + u"\n"_s + result.message;
        return result;
    } catch (const store::DatabaseError &error) {
        // DatabaseError is itself a std::exception, so its handler has to stand before the general
        // one, which reports a missing data folder.
        qCWarning(lcBackup) << "Restore failed:" << error.message();
        return Failure::failure(
            u"Lỗi khi khôi phục: %1. Chưa có dữ liệu nào được ghi."_s.arg(error.message()));
    } catch (const std::exception &) {
        return Failure::failure(u"Chưa cấu hình thư mục dữ liệu."_s);
    }
}

ResultWith<std::int64_t> BackupService::restore_checked(const QString &archive_path,
                                                        const BackupProgress &progress)
{
    using Failure = ResultWith<std::int64_t>;
    const QString file = QFileInfo(archive_path).fileName();
    const QString broken = u"File sao lưu bị hỏng: %1."_s.arg(file);
    const ZipReader zip(archive_path);
    if (!zip.is_open())
        return Failure::failure(broken);
    bool read = false;
    const QByteArray manifest_bytes = zip.read_all(MANIFEST, &read);
    if (!read)
        return Failure::failure(broken);
    QString refusal;
    const std::optional<Manifest> manifest = parse_manifest(manifest_bytes, &refusal, file);
    if (!manifest)
        return Failure::failure(refusal);

    const bool whole = manifest->scope == u"all";
    // Every entry read whole, checked and parsed before anything is written.
    std::int64_t total = 0;
    QString occupied;
    for (const Entry &entry : manifest->entries) {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        const store::Collection target = repository_.collection(entry.collection);
        store::JsonLineBatch batch;
        std::int64_t lines = 0, existing = 0;
        bool parsed = true;
        // Looks for documents that are already in the database. For a whole backup the query is
        // skipped, because that restore demands an empty database further down. The batch is
        // cleared either way to keep memory bounded.
        const auto check_existing = [&] {
            if (!whole)
                existing += batch.count_existing(target);
            batch.clear();
        };
        const bool complete =
            for_each_line(zip, entry_file(entry.collection), &hash, [&](QByteArrayView line) {
                ++lines;
                // Assigns and returns in one step: a line that cannot be parsed stops the reading
                // and is remembered as the reason.
                if (!batch.add(line, nullptr))
                    return parsed = false;
                if (batch.size() >= BATCH_DOCUMENTS || batch.bytes() >= BATCH_BYTES)
                    check_existing();
                return true;
            });
        // Count and hash are both compared with the manifest, so an entry that was shortened
        // exactly at a line break is found as well.
        if (!complete || !parsed || lines != entry.count || hash.result().toHex() != entry.sha256)
            return Failure::failure(broken);
        // The last partial batch: of 2500 short lines, 2000 were looked up in the loop and 500 are
        // left for this call.
        check_existing();
        // Keeps the first collision but goes on reading, so that damage in a later entry is still
        // found and reported ahead of it.
        if (existing > 0 && occupied.isEmpty())
            occupied =
                u"Không khôi phục: %1 bản ghi của bản sao lưu đã có trong dữ liệu (%2)."_s.arg(
                    QString::number(existing), entry.collection);
        total += lines;
    }
    if (!occupied.isEmpty())
        return Failure::failure(occupied);
    if (whole) {
        // Goes by the collections in the database, not those in the archive, so data in a
        // collection the archive does not mention also prevents the restore.
        for (const QString &collection : repository_.collection_names())
            if (repository_.count(collection, {}) > 0)
                return Failure::failure(u"Bản sao lưu toàn bộ chỉ được khôi phục vào một cơ sở "
                                        "dữ liệu trống."_s);
    }

    const QString pending_path = QDir(folder()).filePath(PENDING);
    // What may have been written (noted before each write, for a server lost in the middle) and
    // what the server said it wrote: another installation restoring the same ids at once must not
    // lose its documents to this one's clean-up.
    Written attempted, confirmed;
    const auto note_attempted = [&] {
        // QSaveFile replaces the old note only on commit(), so a crash in between leaves either
        // the previous note or the new one, not half of one.
        QSaveFile note(pending_path);
        if (!note.open(QIODevice::WriteOnly))
            return false;
        note.write(QJsonDocument(pending_json(archive_path, attempted)).toJson());
        return note.commit();
    };
    std::int64_t done = 0;
    try {
        for (const Entry &entry : manifest->entries) {
            const store::Collection target = repository_.collection(entry.collection);
            attempted << std::pair{entry.collection, std::int64_t(0)};
            confirmed << std::pair{entry.collection, std::int64_t(0)};
            store::JsonLineBatch batch;
            // The order is the point: raise the attempted count, put it on disk, then insert. If
            // the insert came first, a crash before the note would leave documents that no later
            // run knows about.
            const auto flush = [&] {
                attempted.back().second += std::int64_t(batch.size());
                if (!note_attempted())
                    throw std::runtime_error("the restore note cannot be written");
                // Declared outside the try so that a partly inserted batch still counts. If a
                // second batch of 1000 stops after 300, attempted is 2000 and confirmed is 1300.
                std::int64_t inserted = 0;
                try {
                    batch.insert_into(target, &inserted);
                } catch (...) {
                    confirmed.back().second += inserted;
                    throw;
                }
                confirmed.back().second += inserted;
                done += inserted;
                batch.clear();
                return !progress || progress(done, total);
            };
            bool go_on = true;
            for_each_line(zip, entry_file(entry.collection), nullptr, [&](QByteArrayView line) {
                batch.add(line, nullptr);
                if (batch.size() >= BATCH_DOCUMENTS || batch.bytes() >= BATCH_BYTES)
                    go_on = flush();
                return go_on;
            });
            // The remainder below a full batch. After a cancel it must not be written, hence the
            // test of go_on first.
            if (go_on && !batch.empty())
                go_on = flush();
            // A cancel takes the same way out as a failure, so both share one clean-up; the
            // handler tells them apart by this text.
            if (!go_on)
                throw std::runtime_error("cancelled");
        }
    } catch (const std::exception &error) {
        const bool cancelled = std::string_view(error.what()) == "cancelled";
        const auto *database = dynamic_cast<const store::DatabaseError *>(&error);
        // A refusal names exactly what was written; after a lost reply only what was sent does.
        const bool refused =
            cancelled || (database && database->kind() != store::DatabaseError::Kind::connection);
        const QString reason =
            cancelled ? u"Đã hủy khôi phục."_s
                      : u"Khôi phục thất bại: %1."_s.arg(QString::fromUtf8(error.what()));
        qCWarning(lcBackup) << "Restore of" << file << "stopped:" << error.what();
        try {
            const std::int64_t removed =
                remove_written(repository_, archive_path, refused ? confirmed : attempted);
            // Only after the removal has succeeded. If it throws, the note stays and
            // clean_interrupted() tries again at the next restore.
            QFile::remove(pending_path);
            return Failure::failure(
                u"%1 Đã xóa %2 bản ghi đã ghi; dữ liệu như trước khi khôi phục."_s.arg(
                    reason, QString::number(removed)));
        } catch (const std::exception &) {
            // At most one batch lies beyond done, because a batch is sent as soon as it holds 1000
            // documents: with 2000 done, the message says 3000.
            return Failure::failure(
                u"%1 Chưa xóa được những bản ghi đã ghi (nhiều nhất %2); lần khôi phục sau sẽ xóa "
                "chúng trước."_s.arg(reason, QString::number(done + BATCH_DOCUMENTS)));
        }
    }
    // Needed on success too: with the note still there, the next restore would take this one for
    // interrupted and delete the documents it brought in.
    QFile::remove(pending_path);
    audit_.log(actor_.id, actor_.name,
               u"Khôi phục dữ liệu từ %1: %2 bản ghi"_s.arg(file, QString::number(done)),
               u"backup"_s, {{u"file"_s, file}}, whole ? QString() : manifest->center_id);
    return ResultWith<std::int64_t>::success(
        u"Đã khôi phục %1 bản ghi từ %2."_s.arg(QString::number(done), file), done);
}

// Success with an empty message means there was nothing to clean; restore() puts a non-empty one
// in front of its own. On failure the restore does not go ahead.
Result BackupService::clean_interrupted()
{
    const QString pending_path = QDir(folder()).filePath(PENDING);
    QFile note(pending_path);
    if (!note.exists())
        return Result::success();
    if (!note.open(QIODevice::ReadOnly))
        return Result::failure(u"Không đọc được ghi chú khôi phục dở dang %1."_s.arg(pending_path));
    const QJsonObject json = QJsonDocument::fromJson(note.readAll()).object();
    note.close();
    const QString archive = json.value(u"file"_s).toString();
    Written written;
    for (const QJsonValue &part : json.value(u"written"_s).toArray())
        written << std::pair{part[u"collection"_s].toString(),
                             std::int64_t(part[u"count"_s].toDouble())};
    try {
        const std::int64_t removed = remove_written(repository_, archive, written);
        QFile::remove(pending_path);
        return Result::success(u"Đã xóa %1 bản ghi còn lại của lần khôi phục dở dang từ %2."_s.arg(
            QString::number(removed), QFileInfo(archive).fileName()));
    } catch (const store::DatabaseError &) {
        // Passed on to restore(), which reports it. The note is still there, so the removal can be
        // repeated once the database answers again.
        throw;
    } catch (const std::exception &) {
        // The note stays here as well, so later restores stop at this point for as long as the
        // archive cannot be read.
        return Result::failure(
            u"Lần khôi phục dở dang từ %1 chưa được dọn và file đó không còn "
            "đọc được; cần xóa tay những bản ghi đã ghi."_s.arg(QFileInfo(archive).fileName()));
    }
}

bool BackupService::automatic_enabled() const
{
    const store::Value value = SettingsService().get_setting(
        AUTOMATIC_SETTING, actor_.role == UserRole::SUPER_ADMIN ? QString() : actor_.center_id);
    // Null means that no choice was stored, which counts as on. The system administrator's setting
    // is kept under the empty center id, apart from those of the centers.
    return value.is_null() || value.as_bool();
}

Result BackupService::set_automatic(bool enabled)
{
    if (!can_back_up())
        return Result::failure(u"Bạn không có quyền sao lưu dữ liệu."_s);
    return SettingsService().set_setting(AUTOMATIC_SETTING, enabled,
                                         actor_.role == UserRole::SUPER_ADMIN ? QString()
                                                                              : actor_.center_id,
                                         actor_.id, actor_.name);
}

bool BackupService::automatic_due() const
{
    if (!can_back_up() || !automatic_enabled())
        return false;
    try {
        // Called only to see whether it throws. backups() hides that error behind an empty list,
        // which would look like a backup that is due.
        folder();
    } catch (const std::exception &) {
        return false; // nowhere to write until a data folder is set
    }
    const QList<BackupFile> made = backups();
    // The list is newest first, so its front is enough. A backup made by hand today counts as
    // well. With the newest from 23:59 yesterday, one is due again at 00:05.
    return made.isEmpty() || made.front().made_at.date() != server_now().toLocalTime().date();
}

// An empty optional says that nothing was tried; a result that is not ok says that a backup was
// tried and failed.
std::optional<ResultWith<QString>> BackupService::run_automatic(const BackupProgress &progress)
{
    if (!automatic_due())
        return std::nullopt;
    ResultWith<QString> result = back_up(progress);
    // Old archives go only after a new one has succeeded, so a run of failing days does not use up
    // the existing backups.
    if (result.ok)
        prune();
    return result;
}

void BackupService::prune() const
{
    const QList<BackupFile> made = backups();
    // Relies on the newest-first order: of 16 archives, those at index 14 and 15 are deleted.
    // Archives made by hand count too, since the names do not tell them apart.
    for (qsizetype i = KEPT_AUTOMATIC; i < made.size(); ++i)
        QFile::remove(made[i].path);
}

} // namespace vantora
