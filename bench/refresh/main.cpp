/*
 * Turns the command line into RefreshBench options, runs the benchmark and reports its outcome
 * through the exit code. Message filter and platform choice are set up before the QApplication,
 * because its construction already uses both. Arguments are then parsed and checked as a whole, so
 * that a bad value ends the program before a server is started or a data set seeded. The finished
 * report is printed, optionally written to a file, and decides between the exit codes 0 and 3;
 * refused arguments give 2, a failed run or report file gives 1.
 */
#include "refresh_bench.h"

#include "config/database.h"
#include "report_file.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>

#include <cstdio>
#include <exception>

using namespace Qt::StringLiterals;
using namespace vantora::bench;

namespace {
// Set by main to the handler that was in place before quiet_handler, which passes on to it what it
// does not drop; it has to be set before the first message arrives.
QtMessageHandler default_handler = nullptr;

// The offscreen platform says this for every top-level window it shows; it only drowns the rest.
void quiet_handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The text alone decides: a message containing this word is dropped whatever its type.
    if (!message.contains(u"propagateSizeHints"_s))
        default_handler(type, context, message);
}

// "10x1000,100x5000": centers x accounts.
std::optional<QList<DataSetSize>> parse_sizes(const QString &text)
{
    QList<DataSetSize> sizes;
    // Empty parts are skipped, so "10x1000,,100x5000" still gives two sizes, but one malformed
    // part refuses the whole list.
    for (const QString &part : text.split(u',', Qt::SkipEmptyParts)) {
        const QStringList numbers = part.split(u'x');
        bool centers_ok = false, accounts_ok = false;
        // value() gives an empty string for a missing number, which toInt reports as not ok; "10"
        // is thus refused without an index out of range.
        DataSetSize size{numbers.value(0).toInt(&centers_ok), numbers.value(1).toInt(&accounts_ok)};
        // The count refuses "10x1000x5", which the two conversions alone would accept. There must
        // be more accounts than centers: "10x10" is refused, "10x11" passes.
        if (numbers.size() != 2 || !centers_ok || !accounts_ok || size.centers < 1 ||
            size.accounts <= size.centers)
            return std::nullopt;
        sizes.append(size);
    }
    // A list of nothing but commas, or an empty one, gets this far without an error and is refused
    // here.
    if (sizes.isEmpty())
        return std::nullopt;
    return sizes;
}
} // namespace

int main(int argc, char **argv)
{
    // The platform is chosen while QApplication is constructed, so this must come first. A
    // platform the user has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    default_handler = qInstallMessageHandler(quiet_handler);
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Measures round trips, median wall time and peak memory of every page refresh, login, "
        u"start-up and global search, directly and through a latency proxy."_s);
    parser.addHelpOption();
    const QCommandLineOption sizes(u"sizes"_s, u"Data sets as centers x accounts."_s, u"list"_s,
                                   u"10x1000,100x1000,100x5000"_s);
    const QCommandLineOption runs(u"runs"_s, u"Timed runs per measurement, directly."_s, u"n"_s,
                                  u"5"_s);
    const QCommandLineOption delayed_runs(
        u"delayed-runs"_s, u"Timed runs per measurement, through the proxy (0: none)."_s, u"n"_s,
        u"3"_s);
    const QCommandLineOption delay(u"delay-ms"_s, u"Proxy delay per direction."_s, u"ms"_s,
                                   u"10"_s);
    // The default is read from a fresh Options, so that the help text and the struct cannot drift
    // apart.
    const QCommandLineOption lesson_weeks(
        u"lesson-weeks"_s,
        u"Weeks of lessons of the study data set (first data set: 200 classes of 25)."_s, u"n"_s,
        QString::number(RefreshBench::Options{}.lesson_weeks));
    const QCommandLineOption study_students(
        u"study-students"_s,
        u"Students of the study data set, in classes of 25 (a smaller center when seeding the "
        u"full one takes the test server too long)."_s,
        u"n"_s, QString::number(RefreshBench::Options{}.study_students));
    const QCommandLineOption output(u"output"_s, u"Also write the tables to this file."_s,
                                    u"file"_s);
    const QCommandLineOption tuition(
        u"tuition"_s,
        u"Also seed a year of tuition bills and receipts and measure the tuition page."_s);
    const QCommandLineOption money_only(
        u"money-only"_s,
        u"Measure only the center dashboard, the pay, the cash book and (with --tuition) the "
        u"tuition page, on the first data set (the study center is seeded all the same)."_s);
    const QCommandLineOption reports_only(
        u"reports-only"_s,
        u"After all the seeding, measure only the center dashboard and the reports of the study "
        u"center (with --tuition, its year of bills too)."_s);
    const QCommandLineOption admissions_only(
        u"admissions-only"_s,
        u"After all the seeding, measure only the admissions pages of the study center (its year "
        u"of leads and tests)."_s);
    const QCommandLineOption work(
        u"work"_s, u"Also seed 40 items a class with their marks and measure class work."_s);
    const QCommandLineOption work_only(
        u"work-only"_s,
        u"Seed class work too and measure only the class work pages of the study center."_s);
    const QCommandLineOption staff(
        u"staff"_s,
        u"Also seed 30 staff records with a year of paid payslips and 600 honors, and "
        u"measure the staff list, the staff pay, the honors board and its suggestions."_s);
    const QCommandLineOption staff_only(
        u"staff-only"_s,
        u"Seed the staff and honors too and measure only their pages, the cash book and the "
        u"center dashboard (which read the staff payslips)."_s);
    parser.addOptions({sizes, runs, delayed_runs, delay, lesson_weeks, study_students, tuition,
                       money_only, reports_only, admissions_only, work, work_only, staff,
                       staff_only, output});
    // Ends the program itself on --help or an unknown option.
    parser.process(app);

    RefreshBench::Options options;
    const std::optional<QList<DataSetSize>> parsed = parse_sizes(parser.value(sizes));
    bool runs_ok = false, delayed_ok = false, delay_ok = false, weeks_ok = false,
         students_ok = false;
    options.runs = parser.value(runs).toInt(&runs_ok);
    options.delayed_runs = parser.value(delayed_runs).toInt(&delayed_ok);
    options.delay_ms = parser.value(delay).toInt(&delay_ok);
    options.lesson_weeks = parser.value(lesson_weeks).toInt(&weeks_ok);
    options.study_students = parser.value(study_students).toInt(&students_ok);
    // The "-only" switches are not checked against each other. When several are set, measure_all
    // takes the first in its own order: admissions, work, staff, reports, money.
    options.tuition = parser.isSet(tuition);
    options.money_only = parser.isSet(money_only);
    options.reports_only = parser.isSet(reports_only);
    options.admissions_only = parser.isSet(admissions_only);
    options.work = parser.isSet(work);
    options.work_only = parser.isSet(work_only);
    options.staff = parser.isSet(staff);
    options.staff_only = parser.isSet(staff_only);
    // Zero delayed runs is valid and skips the proxy pass, while direct runs need at least one.
    // The students must fill at least one class, since run_size divides them by the class size:
    // with classes of 25, 24 students would give no class at all.
    if (!parsed || !runs_ok || !delayed_ok || !delay_ok || !weeks_ok || options.lesson_weeks < 1 ||
        !students_ok || options.study_students < vantora::tools::StudySize{}.class_size ||
        options.runs < 1 || options.delayed_runs < 0 || options.delay_ms < 0 ||
        options.delay_ms > 1000) {
        std::fprintf(stderr, "refresh: invalid arguments (see --help)\n");
        return 2;
    }
    options.sizes = *parsed;
    options.server_program = QStringLiteral(VANTORA_TEST_SERVER_BIN);
    options.proxy_program = QStringLiteral(VANTORA_LATENCY_PROXY_BIN);

    try {
        // The report is returned by value and outlives the temporary benchmark, whose servers are
        // stopped by now.
        const Report report = RefreshBench(options).run();
        QString text;
        const bool met = report.print(text);
        // Written before the verdict is looked at, so that a report that ends in exit code 3 is
        // still saved.
        if (!publish_report(text, parser.value(output), "refresh"))
            return 1;
        return met ? 0 : 3;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "refresh: %s\n", error.what());
        // measure_all closes the connection on its normal ways out only; after an exception it may
        // still be open and is closed here, while the application object exists.
        vantora::close_connection();
        return 1;
    }
}
