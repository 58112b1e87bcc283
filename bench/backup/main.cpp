// Measures a backup and a restore of the benchmarks' study center (its 200 classes, 5,000
// students and a year of lessons, six years of monthly receipts of every student and 200,000
// audit records: about 600,000 documents) against reading the same documents with a plain find,
// and the audit page on those 200,000 records, on a test server of its own.
//   backup_bench [--receipts-per-student N] [--audit N] [--no-restore] [--output FILE]
// Exit status 3 when a target is missed: more than 2 minutes of the program's own time or
// 300 MB for the backup, a restore that does not bring back every document, or an audit page of
// more than 3 round trips.

#include "../refresh/bench_servers.h"
#include "../refresh/sampler.h"

#include "config/database.h"
#include "config/settings.h"
#include "models/audit_log.h"
#include "models/user.h"
#include "repositories/backup_repository.h"
#include "services/audit_service.h"
#include "services/backup_service.h"
#include "services/center_service.h"
#include "store/object_id.h"
#include "study_seed/bulk_writer.h"
#include "study_seed/study_seed.h"
#include "utils/clock.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <malloc.h>

#include <cstdio>
#include <exception>
#include <future>
#include <iterator>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace vantora;
using namespace vantora::bench;

namespace {

constexpr double OWN_TIME_LIMIT_MS = 120'000;
constexpr double MEMORY_LIMIT_MB = 300;

std::runtime_error failure(const QString &text)
{
    return std::runtime_error(text.toStdString());
}

void connect_to(const QString &host_port, const QString &database)
{
    close_connection();
    Settings values;
    // The in-memory server takes over ten minutes for one insert of 100,000 receipts beside as
    // many; the measured steps do not come near the limit.
    values.mongodb_uri = u"mongodb://%1/%2?socketTimeoutMS=3600000"_s.arg(host_port, database);
    values.mongodb_database = database;
    set_settings(values);
}

struct Seeded
{
    QString center_id;
    Actor super_admin;
    Actor center_admin;
};

// The audit records, written on a connection of their own beside the rest: the in-memory server
// takes in different collections at once, and its cost of each grows with the square of that
// collection alone.
std::future<void> seed_audit(const QString &center_id, int audit_records)
{
    return std::async(std::launch::async, [center_id, audit_records] {
        tools::BulkWriter audit(get_database().collection(u"audit_logs"_s),
                                tools::BulkWriter::LARGE_BATCH_SIZE);
        for (int i = 0; i < audit_records; ++i)
            audit.add(models::build_audit_doc(
                {}, u"Trần Thu Hà"_s,
                u"Thu học phí phiếu PT%1"_s.arg(i + 1, 7, 10, QLatin1Char('0')),
                i % 3 ? u"tuition"_s : u"students"_s, {}, center_id));
        audit.flush();
        close_connection();
        std::fprintf(stderr, "%d audit records\n", audit_records);
    });
}

Seeded seed(int receipts_per_student, int audit_records)
{
    const auto created = CenterService().create_center(
        u"Trung tâm Học Tốt"_s, u"HT01"_s, u"admin.ht01"_s, u"Bench@2026-1"_s, u"Nguyễn Thị Lan"_s);
    if (!created.ok)
        throw failure(created.message);
    const QString center_id = *created.value;
    std::future<void> audit = seed_audit(center_id, audit_records);
    const store::Value center = store::ObjectId::from_hex(center_id);
    tools::BulkWriter teachers(get_database().collection(u"users"_s));
    for (int i = 1; i <= 40; ++i)
        teachers.add(models::build_user_doc(u"gv%1.ht01"_s.arg(i), u"*"_s, u"Giáo Viên %1"_s.arg(i),
                                            u"TEACHER"_s, center_id));
    teachers.flush();
    const tools::SeededStudy study = tools::seed_study_center(center_id, {}, clock::today());
    std::fprintf(stderr, "study center: %d students, %d lessons\n", study.students, study.lessons);

    const std::vector<store::Document> students =
        get_database()
            .collection(u"students"_s)
            .find({{u"center_id"_s, center}},
                  {.sort = {}, .skip = 0, .limit = 0, .projection = {{u"_id"_s, 1}}});
    tools::BulkWriter receipts(get_database().collection(u"receipts"_s),
                               tools::BulkWriter::LARGE_BATCH_SIZE);
    const QDateTime first = clock::now_utc().addMonths(-receipts_per_student);
    int number = 0;
    for (int month = 0; month < receipts_per_student; ++month)
        for (const store::Document &student : students)
            receipts.add(
                {{u"created_at"_s, store::DateTime::from_qdatetime(first.addMonths(month))},
                 {u"center_id"_s, center},
                 {u"number"_s, u"PT%1"_s.arg(++number, 7, 10, QLatin1Char('0'))},
                 {u"student_id"_s, student.get(u"_id"_s)},
                 {u"amount"_s, std::int64_t(1'500'000)},
                 {u"method"_s, u"cash"_s},
                 {u"paid_at"_s, store::DateTime::from_qdatetime(first.addMonths(month))},
                 {u"note"_s, u"Học phí tháng %1"_s.arg(month % 12 + 1)}});
    receipts.flush();
    std::fprintf(stderr, "%d receipts\n", number);
    audit.get();
    // The seeding's buffers go back to the system, so that they do not count as the backup's.
    malloc_trim(0);
    return {center_id,
            {{}, u"Bench"_s, UserRole::SUPER_ADMIN, {}},
            {{}, u"Nguyễn Thị Lan"_s, UserRole::CENTER_ADMIN, center_id}};
}

// What a backup made now holds; the backup's own audit record comes after it.
std::int64_t stored_documents()
{
    std::int64_t stored = 0;
    for (const QString &name : BackupRepository().collection_names())
        stored += get_database().collection(name).count({});
    return stored;
}

// Every document read and held at once, collection by collection, in reads of 20,000 in _id
// order: the in-memory server answers a whole find in one reply, which beyond 48 MB the driver
// refuses.
std::int64_t plain_find()
{
    constexpr std::int64_t READ = 20'000;
    std::int64_t read = 0;
    for (const QString &name : BackupRepository().collection_names()) {
        const store::Collection collection = get_database().collection(name);
        std::vector<store::Document> held;
        for (;;) {
            store::Document filter;
            if (!held.empty())
                filter.set(u"_id"_s, store::Document{{u"$gt"_s, held.back().get(u"_id"_s)}});
            std::vector<store::Document> part = collection.find(
                filter, {.sort = {{u"_id"_s, 1}}, .skip = 0, .limit = READ, .projection = {}});
            const bool last = std::int64_t(part.size()) < READ;
            std::move(part.begin(), part.end(), std::back_inserter(held));
            if (last)
                break;
        }
        read += std::int64_t(held.size());
    }
    return read;
}

QString ms(double value)
{
    return QString::number(value / 1000, 'f', 1) + u" s"_s;
}

QString row(const QString &what, std::int64_t documents, const Measurement &m)
{
    return u"| %1 | %2 | %3 | %4 | %5 | %6 |\n"_s.arg(
        what, QString::number(documents), QString::number(m.round_trips), ms(m.median_cpu_ms),
        ms(m.median_ms), QString::number(m.peak_mb, 'f', 0) + u" MB"_s);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Measures a backup and a restore of the study center."_s);
    parser.addHelpOption();
    const QCommandLineOption receipts(u"receipts-per-student"_s,
                                      u"Monthly receipts seeded per student."_s, u"n"_s, u"72"_s);
    const QCommandLineOption audit(u"audit"_s, u"Audit records seeded."_s, u"n"_s, u"200000"_s);
    const QCommandLineOption no_restore(u"no-restore"_s,
                                        u"Leave out the restore (slow on the in-memory server)."_s);
    const QCommandLineOption output(u"output"_s, u"Also write the table to this file."_s,
                                    u"file"_s);
    parser.addOptions({receipts, audit, no_restore, output});
    parser.process(app);
    bool receipts_ok = false, audit_ok = false;
    const int receipt_count = parser.value(receipts).toInt(&receipts_ok);
    const int audit_count = parser.value(audit).toInt(&audit_ok);
    if (!receipts_ok || receipt_count < 0 || !audit_ok || audit_count < 0) {
        std::fprintf(stderr, "backup_bench: invalid arguments (see --help)\n");
        return 2;
    }

    try {
        QTemporaryDir base_dir;
        set_base_dir(base_dir.path());
        const TestServerProcess server(QStringLiteral(VANTORA_TEST_SERVER_BIN));
        connect_to(server.host_port(), u"backup_bench"_s);
        ensure_indexes();
        std::fprintf(stderr, "seeding...\n");
        const Seeded seeded = seed(receipt_count, audit_count);

        const QString folder = base_dir.filePath(u"backups"_s);
        const std::int64_t held = stored_documents();
        QString archive;
        const Measurement backup = Sampler::measure(
            1,
            [&] {
                const auto made = BackupService(seeded.super_admin, folder).back_up();
                if (!made.ok)
                    throw failure(made.message);
                archive = *made.value;
            },
            {}, false);
        // Printed at once: a later step that fails must not take the backup's figures with it.
        std::fprintf(stderr, "%s",
                     qPrintable(row(u"Backup (%1 MB zip)"_s.arg(QFileInfo(archive).size() >> 20),
                                    held, backup)));

        std::int64_t documents = 0;
        const Measurement find = Sampler::measure(
            1, [&] { documents = plain_find(); }, {}, false);
        // The find's documents are freed; their heap must not count as the restore's.
        malloc_trim(0);
        std::fprintf(
            stderr, "%lld documents\n%s", static_cast<long long>(documents),
            qPrintable(row(u"Plain find of every collection (baseline)"_s, documents, find)));

        AuditService reader;
        const auto page = [&](const AuditFilter &filter) {
            return Sampler::measure(3, [&] {
                if (!reader.get_page(seeded.center_admin, filter, 2).ok)
                    throw failure(u"the audit page was refused"_s);
            });
        };
        const Measurement audit_page = page({});
        const Measurement audit_filtered =
            page({std::nullopt, u"thu ha"_s, u"tuition"_s, u"PT00001"_s});

        std::int64_t restored = held;
        Measurement restore;
        if (!parser.isSet(no_restore)) {
            connect_to(server.host_port(), u"backup_bench_restored"_s);
            ensure_indexes();
            restore = Sampler::measure(
                1,
                [&] {
                    const auto done = BackupService(seeded.super_admin, folder).restore(archive);
                    if (!done.ok)
                        throw failure(done.message);
                    restored = *done.value;
                },
                {}, false);
        }

        QString table = u"| Step | Documents | Round trips | Program CPU | Wall | Peak memory |\n"
                        u"|---|---|---|---|---|---|\n"_s;
        table += row(u"Plain find of every collection (baseline)"_s, documents, find);
        table += row(u"Backup (%1 MB zip)"_s.arg(QFileInfo(archive).size() >> 20), held, backup);
        if (!parser.isSet(no_restore))
            table += row(u"Restore into an empty database"_s, restored, restore);
        table += row(u"Audit page 2 of %1 records"_s.arg(audit_count), 100, audit_page);
        table += row(u"Audit page, filtered by user, module and text"_s, 100, audit_filtered);
        std::fputs(qPrintable(table), stdout);
        if (parser.isSet(output)) {
            QFile file(parser.value(output));
            if (file.open(QIODevice::WriteOnly))
                file.write(table.toUtf8());
        }
        const bool met = backup.median_cpu_ms <= OWN_TIME_LIMIT_MS &&
                         backup.peak_mb <= MEMORY_LIMIT_MB && restored == held &&
                         audit_page.round_trips <= 3 && audit_filtered.round_trips <= 3;
        return met ? 0 : 3;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "backup_bench failed: %s\n", error.what());
        return 1;
    }
}
