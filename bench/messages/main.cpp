// Measures messages to families on data it seeds into a test server of its own: "Gửi thông báo"
// of a center's month queued into the outbox at two sizes (500 and 5,000 students owing it), so
// that the round trips can be seen not to grow with the families, beside a per-row baseline
// (each family's student, its key and its insert one at a time); then the program's own time per
// notice mailed, its PDF with the QR code made at send time, to a local SMTP server (STARTTLS).
//   messages_bench [--runs N] [--sent N] [--output FILE]
// Exit status 3 when a target is missed: round trips that differ between the sizes, a queuing
// that misses a family, or a mail not received.

#include "../refresh/bench_servers.h"
#include "../refresh/child_process.h"
#include "../refresh/report_file.h"
#include "../refresh/sampler.h"
#include "../refresh/silent_presenter.h"

#include "config/database.h"
#include "config/settings.h"
#include "documents/message_attachment.h"
#include "models/class.h"
#include "models/enrollment.h"
#include "models/message.h"
#include "models/student.h"
#include "repositories/class_repository.h"
#include "repositories/message_repository.h"
#include "repositories/student_repository.h"
#include "repositories/user_repository.h"
#include "services/bank_account_service.h"
#include "services/center_service.h"
#include "services/message_service.h"
#include "services/message_settings_service.h"
#include "services/outbox_sender.h"
#include "services/server_time.h"
#include "services/tuition_notice_service.h"
#include "services/tuition_service.h"
#include "study_seed/bulk_writer.h"
#include "utils/clock.h"
#include "utils/id_text.h"
#include "utils/study_constants.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace vantora;
using namespace vantora::bench;

namespace {

// The one account the local mail server accepts, given to it on its command line. The name is also
// each center's SMTP user and sender address, so the three have to change together; the password
// is not part of a center's settings and goes through the environment instead.
constexpr char SMTP_USER[] = "thongbao@anhduong.vn";
constexpr char SMTP_PASSWORD[] = "Bench-mail-2027";

// Exceptions carry std::string, so Qt text is converted here; main's handler prints it and ends
// with status 1, apart from the 3 of a missed target.
std::runtime_error failure(const QString &text)
{
    return std::runtime_error(text.toStdString());
}

// What seeding hands to the measurements: `admin` is the actor of the service calls, and
// `students` is the count that a queuing for the whole center has to reach.
struct SeededCenter
{
    QString center_id;
    QString small_class_id; // the first class: the families the sending is measured on
    Actor admin;
    int students = 0;
};

// Inserts straight through the repository and returns the new class's id. The capacity of 600 is
// far above the 50 students that seed_center puts in a class.
QString add_class(const QString &center_id, const QString &code)
{
    models::ClassData data;
    data.code = code;
    data.name = u"Lớp "_s + code;
    data.tuition_fee = 1'500'000;
    data.capacity = 600;
    data.status = CLASS_ACTIVE;
    return ClassRepository().insert(models::build_class_doc(center_id, data));
}

// A center whose students, in classes of 50, all owe the month and all have a parent's e-mail,
// with its receiving account (for the notices' QR codes) and its mail server set.
SeededCenter seed_center(int index, int students, int smtp_port)
{
    // Both centers live in one database, so the index keeps their codes and user names apart:
    // index 1 gives TN1 and admin.tn1, index 2 gives TN2 and admin.tn2.
    const QString code = u"TN%1"_s.arg(index);
    const QString username = u"admin.%1"_s.arg(code.toLower());
    const auto created =
        CenterService().create_center(u"Trung tâm Ánh Dương %1"_s.arg(index), code, username,
                                      u"Bench@2027-%1"_s.arg(index), u"Nguyễn Thị Lan"_s);
    if (!created.ok)
        throw failure(created.message);
    SeededCenter seeded;
    seeded.center_id = *created.value;
    seeded.students = students;
    // Creating the center gives back the center's id only, while an Actor also needs the
    // administrator's own id, so the user is read back by name.
    const auto admin = UserRepository().find_by_username(username);
    if (!admin)
        throw failure(u"no administrator for %1"_s.arg(code));
    seeded.admin = {id_text(admin->get(u"_id"_s)), u"Nguyễn Thị Lan"_s, UserRole::CENTER_ADMIN,
                    seeded.center_id};
    const auto account = BankAccountService().save_account(
        {u"970436"_s, u"0071000123456"_s, u"TRUNG TAM ANH DUONG"_s}, 0, seeded.admin);
    if (!account.ok)
        throw failure(account.message);
    models::MessageSettingsData settings;
    settings.smtp_host = u"127.0.0.1"_s;
    settings.smtp_port = smtp_port;
    settings.smtp_user = QString::fromLatin1(SMTP_USER);
    settings.sender_name = u"Trung tâm Ánh Dương"_s;
    settings.sender_address = QString::fromLatin1(SMTP_USER);
    settings.per_minute = 600;
    const auto saved = MessageSettingsService().save_settings(settings, 0, seeded.admin);
    if (!saved.ok)
        throw failure(saved.message);

    // Two months back falls before the current month on any day, so the students are already
    // enrolled when that month's bills are made below.
    const QDate joined = clock::today().addMonths(-2);
    int number = 0;
    // One turn makes one class, and `number` runs on across classes, which keeps student codes and
    // e-mails unique. 500 students give 10 classes, L001 to L010; 5,000 give 100.
    for (int k = 0; number < students; ++k) {
        const QString class_id =
            add_class(seeded.center_id, u"L%1"_s.arg(k + 1, 3, 10, QChar(u'0')));
        if (k == 0)
            seeded.small_class_id = class_id;
        tools::BulkWriter student_rows(get_database().collection(u"students"_s));
        tools::BulkWriter enrollment_rows(get_database().collection(u"enrollments"_s));
        for (int i = 0; i < 50 && number < students; ++i) {
            models::StudentData student;
            student.full_name = u"Học Sinh Số %1"_s.arg(++number);
            student.parent_name = u"Phụ Huynh Số %1"_s.arg(number);
            student.parent_email = u"phuhuynh%1@example.vn"_s.arg(number);
            // The id is made here rather than left to the database, because the enrollment row
            // names its student before either row has been written.
            const store::ObjectId id = store::ObjectId::generate();
            store::Document doc{{u"_id"_s, id}};
            const store::Document built = models::build_student_doc(
                seeded.center_id, models::student_code(number), student, joined);
            // The built fields are copied in behind the `_id` that the document already holds.
            for (std::size_t f = 0; f < built.size(); ++f)
                doc.set(built.key_at(f), built.value_at(f));
            student_rows.add(std::move(doc));
            enrollment_rows.add(
                models::build_enrollment_doc(seeded.center_id, class_id, id.to_hex(), joined));
        }
        // Rows may still wait in the writers when a class is full; they have to be in the database
        // before the bills are made from them.
        student_rows.flush();
        enrollment_rows.flush();
    }
    // Has to follow the last flush. The bills are what make the students owe the month; without
    // them there would be no tuition to send notices about.
    const auto made =
        TuitionService().make_month_bills(models::month_key(clock::today()), {}, seeded.admin);
    if (!made.ok)
        throw failure(made.message);
    return seeded;
}

// Empties the collection for both centers, so that a queuing does not meet notices left by an
// earlier one. It goes to the sampler beside the timed step, and main also calls it before the
// mailing.
void clear_outbox()
{
    get_database().collection(u"messages"_s).delete_many({});
}

// An empty `class_id` takes in the whole center, a given one that class alone. A refusal is thrown
// rather than returned as 0, so it ends the run instead of being timed as a queuing.
std::int64_t queue_notices(const SeededCenter &seeded, const QString &class_id = {})
{
    const auto queued = MessageService().queue_tuition_notices(
        models::month_key(clock::today()), class_id, models::CHANNEL_EMAIL, seeded.admin);
    if (!queued.ok)
        throw failure(queued.message);
    return queued.value->queued;
}

// What a straightforward queuing would do with the same notices: each family's student read,
// its key looked up and its message inserted, one at a time.
std::int64_t queue_notices_per_row(const SeededCenter &seeded)
{
    // The month's notices and the template are read once, as they do not depend on the family. The
    // cost that grows is in the loop, with one find_by_id and one queue call a notice: 10,000
    // repository calls for 5,000 families.
    const QString month = models::month_key(clock::today());
    const auto notices = TuitionNoticeService().month_notices(month, {}, seeded.admin);
    if (!notices.ok)
        throw failure(notices.message);
    const auto words = MessageSettingsService()
                           .get_settings(seeded.admin)
                           ->data.template_of(models::MESSAGE_TUITION_NOTICE);
    const QDateTime now = server_now();
    StudentRepository students;
    MessageRepository messages;
    std::int64_t queued = 0;
    for (const NoticeRecord &notice : notices.value->notices) {
        // A notice whose student is not found is passed over and not counted, so the baseline's
        // Queued column can be lower than its Families column.
        const auto student = students.find_by_id(notice.student_id);
        if (!student)
            continue;
        models::MessageData data;
        data.kind = models::MESSAGE_TUITION_NOTICE;
        data.channel = models::CHANNEL_EMAIL;
        data.student_id = notice.student_id;
        data.to = student->text(u"parent_email"_s);
        data.subject = words.subject;
        data.text = words.text;
        data.period = month;
        data.attachment_of = month;
        // queue() takes a list; handing it a single message each time is what makes this the
        // one-at-a-time way.
        queued += messages.queue(
            {models::build_message_doc(seeded.center_id, data, seeded.admin.id, now)});
    }
    return queued;
}

// The old connection is closed before the settings change, so that the next database call opens
// one to the new server. The fields not set here keep the defaults of Settings.
void connect_to(const QString &host_port)
{
    close_connection();
    Settings values;
    values.mongodb_uri = u"mongodb://%1/messages_bench"_s.arg(host_port);
    values.mongodb_database = u"messages_bench"_s;
    set_settings(values);
}

// A certificate authority of the run's own and the local mail server's certificate under it.
void make_certificates(const QString &dir)
{
    // TLS clients check a numeric host against the certificate's subjectAltName, and the centers'
    // mail host is the loopback IP, so the address has to be listed there as an IP entry.
    QFile extensions(QDir(dir).filePath(u"server.ext"_s));
    if (!extensions.open(QIODevice::WriteOnly) ||
        extensions.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                         "extendedKeyUsage=serverAuth\n") < 0)
        throw failure(u"cannot write the certificate's extensions"_s);
    extensions.close();
    // The order matters, since each step reads files left by those before it: first the
    // authority's key and certificate, then the server's key and request, last the request signed
    // by the authority. `-nodes` leaves the keys without a passphrase, so openssl never stops to
    // ask for one.
    const QList<QStringList> steps = {
        {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s, u"ca.key"_s,
         u"-out"_s, u"ca.pem"_s, u"-days"_s, u"2"_s, u"-subj"_s, u"/CN=Bench CA"_s, u"-addext"_s,
         u"basicConstraints=critical,CA:TRUE"_s, u"-addext"_s,
         u"keyUsage=critical,keyCertSign,cRLSign"_s},
        {u"req"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s, u"server.key"_s,
         u"-out"_s, u"server.csr"_s, u"-subj"_s, u"/CN=127.0.0.1"_s},
        {u"x509"_s, u"-req"_s, u"-in"_s, u"server.csr"_s, u"-CA"_s, u"ca.pem"_s, u"-CAkey"_s,
         u"ca.key"_s, u"-CAcreateserial"_s, u"-days"_s, u"2"_s, u"-extfile"_s, u"server.ext"_s,
         u"-out"_s, u"server.pem"_s}};
    for (const QStringList &arguments : steps) {
        QProcess openssl;
        // The steps use bare file names, which resolve in this directory.
        openssl.setWorkingDirectory(dir);
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start(u"openssl"_s, arguments);
        // waitForFinished is also false when openssl cannot be started or runs past 60 seconds.
        // With the channels merged, readAll includes what openssl wrote to its error output, which
        // is where the reason stands.
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
            throw failure(
                u"openssl %1: %2"_s.arg(arguments.first(), QString::fromUtf8(openssl.readAll())));
    }
}

// Counts the .json files in the mail server's folder, taken as one a mail. The count covers the
// whole run, so a caller takes the difference between two readings.
int received_mails(const QString &folder)
{
    return int(QDir(folder).entryList({u"*.json"_s}, QDir::Files).size());
}

// Whole milliseconds for the tables: 12.6 becomes "13".
QString ms(double value)
{
    return QString::number(value, 'f', 0);
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the QApplication, which picks its platform plugin while being
    // constructed. A platform already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Measures the tuition notices queued for a center and mailed with their PDF."_s);
    parser.addHelpOption();
    const QCommandLineOption runs(u"runs"_s, u"Timed runs per queuing."_s, u"n"_s, u"3"_s);
    const QCommandLineOption sent(u"sent"_s, u"Notices mailed (at most 50)."_s, u"n"_s, u"50"_s);
    const QCommandLineOption output(u"output"_s, u"Also write the table to this file."_s,
                                    u"file"_s);
    parser.addOptions({runs, sent, output});
    parser.process(app);
    bool runs_ok = false, sent_ok = false;
    const int run_count = parser.value(runs).toInt(&runs_ok);
    const int sent_count = parser.value(sent).toInt(&sent_ok);
    // The upper limit of 50 is the size of one seeded class: the mailing works on a single class,
    // so no more notices than that are in the outbox. Text that is not a number fails through the
    // `ok` flags, and status 2 is returned before any server is started.
    if (!runs_ok || run_count < 1 || !sent_ok || sent_count < 1 || sent_count > 50) {
        std::fprintf(stderr, "messages_bench: invalid arguments (see --help)\n");
        return 2;
    }

    try {
        // Declared first so that it is destroyed last: the child processes below, whose
        // certificates and mails lie in this directory, are stopped before it is removed.
        QTemporaryDir base_dir;
        set_base_dir(base_dir.path());
        set_message_presenter(std::make_unique<SilentPresenter>());
        // The mail server is given these files on its command line, so they have to exist before
        // it starts.
        make_certificates(base_dir.path());
        const QString mail_out = base_dir.filePath(u"mail"_s);
        QDir().mkpath(mail_out);
        // The pattern picks the port out of the line the server prints once it is ready;
        // captured() hands that port to seed_center for the centers' mail settings.
        const ChildProcess mail_server(
            u"/usr/bin/python3"_s,
            {QStringLiteral(VANTORA_SOURCE_DIR "/tests/support/mail_server.py"), u"--cert"_s,
             base_dir.filePath(u"server.pem"_s), u"--key"_s, base_dir.filePath(u"server.key"_s),
             u"--user"_s, QString::fromLatin1(SMTP_USER), u"--password"_s,
             QString::fromLatin1(SMTP_PASSWORD), u"--out"_s, mail_out},
            u"ready (\\d+)"_s);
        // Both variables have to be in place before the first mail is sent. The CA file is the
        // run's own authority, without which a certificate signed by it could not be verified.
        qputenv("SMTP_PASSWORD", SMTP_PASSWORD);
        qputenv("SMTP_CA_FILE", base_dir.filePath(u"ca.pem"_s).toLocal8Bit());
        const TestServerProcess server(QStringLiteral(VANTORA_TEST_SERVER_BIN));
        connect_to(server.host_port());
        // The indexes are created before any row is seeded, so both ways of queuing are timed with
        // them in place.
        ensure_indexes();

        bool met = true;
        QString notes;
        QString text = u"| Queuing | Families | Queued | Trips | ms | CPU ms | MB |\n"
                       u"|---|---:|---:|---:|---:|---:|---:|\n"_s;
        const int sizes[] = {500, 5000};
        std::uint64_t trips = 0;
        SeededCenter large;
        // The first center stays in the database while the second is measured, so the larger size
        // is timed with 5,500 students stored, of whom 5,000 are its own.
        for (int index = 0; index < 2; ++index) {
            std::fprintf(stderr, "seeding a center of %d students...\n", sizes[index]);
            const SeededCenter seeded =
                seed_center(index + 1, sizes[index], mail_server.captured().toInt());
            std::int64_t queued = 0;
            // Seeding is finished by now and stays out of the figures. `queued` is overwritten at
            // each run, so the check below looks at the last one.
            const Measurement product = Sampler::measure(
                run_count, [&] { queued = queue_notices(seeded); }, clear_outbox);
            if (queued != seeded.students) {
                met = false;
                notes += u"- %1 of %2 families queued\n"_s.arg(queued).arg(seeded.students);
            }
            text += u"| Vantora | %1 | %2 | %3 | %4 | %5 | %6 |\n"_s.arg(seeded.students)
                        .arg(queued)
                        .arg(product.round_trips)
                        .arg(ms(product.median_ms), ms(product.median_cpu_ms))
                        .arg(product.peak_mb, 0, 'f', 1);
            std::int64_t baseline_queued = 0;
            // Timed once whatever `--runs` says, as its calls grow with the families. Its count is
            // shown in the table but takes no part in the targets.
            const Measurement baseline = Sampler::measure(
                1, [&] { baseline_queued = queue_notices_per_row(seeded); }, clear_outbox, false);
            text += u"| Per-row baseline | %1 | %2 | %3 | %4 | %5 | %6 |\n"_s.arg(seeded.students)
                        .arg(baseline_queued)
                        .arg(baseline.round_trips)
                        .arg(ms(baseline.median_ms), ms(baseline.median_cpu_ms))
                        .arg(baseline.peak_mb, 0, 'f', 1);
            // The smaller size only sets the reference; the larger must match it exactly. 12 trips
            // at 500 families and 12 at 5,000 meet the target, 13 at 5,000 miss it.
            if (index == 0)
                trips = product.round_trips;
            else if (product.round_trips != trips) {
                met = false;
                notes += u"- the queuing's round trips grow with the families\n"_s;
            }
            if (index == 1)
                large = seeded;
        }

        // The notices of one class of the large center, mailed as the outbox's worker does.
        clear_outbox();
        // With the outbox just emptied, it now holds the notices of this one class and nothing
        // left from the measurements above.
        const std::int64_t queued = queue_notices(large, large.small_class_id);
        const int before = received_mails(mail_out);
        OutboxSender::Outcome outcome;
        int mailed = 0;
        const Measurement sending = Sampler::measure(
            1,
            [&] {
                // The sender gets the attachment builder as a callback, so making each PDF falls
                // inside the timed step and is part of the cost a mail.
                OutboxSender sender(large.admin, &documents::message_attachment);
                outcome = sender.send_all(
                    [&](const OutboxSender::Outcome &so_far) {
                        // Failed mails count toward the limit too, so a run that cannot deliver
                        // still stops after `--sent` attempts.
                        return so_far.sent + so_far.failed < sent_count;
                    },
                    false);
            },
            {}, false);
        mailed = received_mails(mail_out) - before;
        // Two separate checks: the sender must report as many as were asked for, or as many as
        // were queued if fewer, and the mail server must have stored that same number. With
        // `--sent 10` and 50 queued, 9 sent and 1 failed is a miss.
        if (outcome.sent != std::min<std::int64_t>(sent_count, queued) || mailed != outcome.sent) {
            met = false;
            notes += u"- %1 sent, %2 failed, %3 received\n"_s.arg(outcome.sent)
                         .arg(outcome.failed)
                         .arg(mailed);
        }
        // Keeps the divisions below from dividing by zero when nothing was sent. Otherwise 250
        // trips for 50 mails are shown as 5.0.
        const int count = std::max(1, outcome.sent);
        text += u"\n| Sending | Mailed | Trips a mail | ms a mail | CPU ms a mail | MB |\n"
                u"|---|---:|---:|---:|---:|---:|\n"_s;
        text += u"| Notice with its PDF, STARTTLS | %1 | %2 | %3 | %4 | %5 |\n"_s.arg(mailed)
                    .arg(double(sending.round_trips) / count, 0, 'f', 1)
                    .arg(sending.median_ms / count, 0, 'f', 1)
                    .arg(sending.median_cpu_ms / count, 0, 'f', 1)
                    .arg(sending.peak_mb, 0, 'f', 1);
        // `+` binds tighter than `?:`, so the notes are added to the "missed" text only.
        text += met ? u"\nAll targets met.\n"_s : u"\nTargets missed:\n"_s + notes;
        // A report that cannot be published gives status 1, ahead of the 0 or 3 that the targets
        // would give.
        if (!publish_report(text, parser.value(output), "messages_bench"))
            return 1;
        // The test server is stopped on leaving this block, so the connection is closed while it
        // still answers.
        close_connection();
        return met ? 0 : 3;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "messages_bench: %s\n", error.what());
        close_connection();
        return 1;
    }
}
