/*
 * Runs the whole refresh benchmark: starts the test server and the latency proxy, seeds a database
 * for each data set and times the pages, services and baselines on it, first directly and then
 * through the proxy. run() holds the servers and the report, run_size() seeds one data set and
 * joins the two passes by row name, and measure_all() makes one pass. The connection and the
 * settings are global, so connect_to() decides which way everything after it reads the database.
 * Only the first data set gets the study center; `study_` is empty for the others and switches off
 * the measurements that need it.
 */
#include "refresh_bench.h"

#include "admissions_bench.h"
#include "bench_servers.h"
#include "classes_bench.h"
#include "login_screen_watcher.h"
#include "money_bench.h"
#include "per_row_baseline.h"
#include "reports_bench.h"
#include "silent_presenter.h"
#include "staff_bench.h"
#include "students_bench.h"
#include "study_bench.h"
#include "tuition_bench.h"
#include "work_bench.h"

#include "../seed/student_seeder.h"

#include "app/startup.h"
#include "config/database.h"
#include "config/settings.h"
#include "services/auth_service.h"
#include "services/center_service.h"
#include "services/login_throttle.h"
#include "services/user_service.h"
#include "utils/app_config.h"
#include "utils/clock.h"
#include "utils/file_manager.h"
#include "views/centers/centers_view.h"
#include "views/dashboard/dashboard_view.h"
#include "views/files/files_view.h"
#include "views/main_window.h"
#include "views/settings/settings_view.h"
#include "views/users/users_view.h"
#include "widgets/header.h"
#include "widgets/message_box.h"
#include "widgets/styles.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include <malloc.h>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace vantora::bench {

namespace {
// Four hours in seconds, given to the proxy process at its start. The proxy is started before the
// first seeding, so the limit has to cover all data sets, not one pass.
constexpr int PROXY_TIME_LIMIT_S = 4 * 3600;
const QString SUPER_ADMIN_SEARCH = u"nguyễn"_s;

// Keeps the order, so that comparing two such lists finds different documents as well as a
// different order. Each document must have an object id as its `_id`.
QStringList ids_of(const std::vector<store::Document> &documents)
{
    QStringList ids;
    for (const store::Document &document : documents)
        ids.append(document.get(u"_id"_s).as_object_id()->to_hex());
    return ids;
}

// A page as the main window holds it: built once, shown, then refreshed on every visit.
template <class View>
Measurement measure_page(AuthService &auth, int runs, const std::function<void(View &)> &action)
{
    View page(auth);
    page.resize(1400, 900);
    page.show();
    return Sampler::measure(runs, [&] { action(page); });
}

template <class View> Measurement measure_refresh(AuthService &auth, int runs)
{
    return measure_page<View>(auth, runs, [](View &page) { page.refresh(); });
}

// The global search as the header starts it, in a main window that was opened as at login.
Measurement measure_global_search(AuthService &auth, int runs, const QString &keyword)
{
    // `auth` must already be signed in. The window is opened once, outside the timing; a run is
    // the emitted signal with the handlers that are connected to it directly, which finish before
    // the emit returns.
    MainWindow window(auth);
    window.resize(1600, 1000);
    window.show();
    if (!window.initialize())
        throw std::runtime_error("the main window refused to open");
    return Sampler::measure(runs, [&] { Q_EMIT window.header()->search_requested(keyword); });
}

// The centers page's reads without its widgets: each center's id and its administrator's id
// (empty when it has none), in the page's order.
QList<std::pair<QString, QString>> centers_with_admins(const CenterService &centers,
                                                       const UserService &users)
{
    // Two service calls whatever the number of centers, since the administrators are asked for
    // with all ids at once.
    const std::vector<store::Document> all = centers.get_all_centers();
    const QStringList ids = ids_of(all);
    const QHash<QString, store::Document> admins = users.get_center_admins(ids);
    QList<std::pair<QString, QString>> rows;
    // A center without an administrator keeps its row, with an empty id, so that both lists stay
    // the same length and can be compared pair by pair.
    for (const QString &id : ids)
        rows.append({id, admins.contains(id) ? ids_of({admins.value(id)}).front() : QString()});
    return rows;
}

// Gives the same shape as centers_with_admins, including the empty id, so that the two can be
// compared with a plain !=.
QList<std::pair<QString, QString>> per_row_admins()
{
    QList<std::pair<QString, QString>> rows;
    for (const auto &[center, admin] : PerRowBaseline::centers_page())
        rows.append({ids_of({center}).front(), admin ? ids_of({*admin}).front() : QString()});
    return rows;
}

// The text becomes UTF-8; main prints it and ends with exit code 1.
std::runtime_error failure(const QString &text)
{
    return std::runtime_error(text.toStdString());
}

} // namespace

Report RefreshBench::run()
{
    // Declared before the two processes and therefore removed after them: on leaving, the proxy
    // stops first, then the server, then the folder goes.
    QTemporaryDir base_dir;
    set_base_dir(base_dir.path());
    AppConfig::mark_setup_completed();
    apply_light_theme(*qApp);
    qApp->setStyleSheet(GLOBAL_STYLE);
    // The presenter that was in place is kept and put back once the last data set is done.
    std::unique_ptr<MessagePresenter> previous =
        set_message_presenter(std::make_unique<SilentPresenter>());

    // The server has to be up first, because the proxy is given its address. Both serve every data
    // set.
    const TestServerProcess server(options_.server_program);
    direct_host_port_ = server.host_port();
    const LatencyProxyProcess proxy(options_.proxy_program, direct_host_port_, options_.delay_ms,
                                    PROXY_TIME_LIMIT_S);
    proxy_host_port_ = proxy.host_port();

    Report report(options_.delay_ms);
    // Pairs are registered once for all data sets, also for benchmarks that the switches leave
    // out.
    StudyBench::pair_baselines(report);
    TuitionBench::pair_baselines(report);
    MoneyBench::pair_baselines(report);
    ReportsBench::pair_baselines(report);
    AdmissionsBench::pair_baselines(report);
    WorkBench::pair_baselines(report);
    StaffBench::pair_baselines(report);
    for (const DataSetSize &size : options_.sizes)
        run_size(size, report);
    // Read after the last data set, so that it covers seeding and measuring of all of them.
    report.set_process_peak_mb(Sampler::process_peak_mb());
    set_message_presenter(std::move(previous));
    return report;
}

void RefreshBench::connect_to(const QString &host_port, const SeededDataSet &seeded) const
{
    // The old connection is closed before the settings change, so that nothing goes on reading the
    // previous database or the other way to the server. No new connection is opened here.
    close_connection();
    Settings values;
    // Seeding into the in-memory server takes longer than the program's socket time-out: an
    // insert of 100,000 marks into as many takes over ten minutes there.
    values.mongodb_uri = u"mongodb://%1/%2?socketTimeoutMS=3600000"_s.arg(host_port, database_);
    values.mongodb_database = database_;
    // While seeding there is no account yet and `seeded` is empty; both measuring passes hand in
    // the seeded system administrator.
    values.default_super_admin_username = seeded.super_admin_username;
    values.default_super_admin_password = seeded.password;
    set_settings(values);
}

void RefreshBench::run_size(const DataSetSize &size, Report &report)
{
    // 10 centers with 1000 accounts become "bench_c10_a1000", so the data sets of one server do
    // not mix.
    database_ = u"bench_c%1_a%2"_s.arg(size.centers).arg(size.accounts);
    QTemporaryDir data_folder;
    const Result folder = FileManager::instance().set_data_folder(data_folder.path());
    if (!folder.ok)
        throw failure(folder.message);

    // Seeding goes directly to the server in every case, so that the proxy's delay does not add to
    // each insert.
    connect_to(direct_host_port_, {});
    ensure_indexes();
    const SeededDataSet seeded = DataSetSeeder(size).seed();
    // The first center has as many students as the data set has accounts.
    StudentSeeder(seeded.center_id, size.accounts).seed();
    // Must stay ahead of the money seeding, which copies each class's teacher into its pay rate.
    ClassesBench::assign_teachers(seeded.center_id);
    // The seeder's buffers go back to the system, so that they do not count as a page's memory.
    malloc_trim(0);
    std::fprintf(stderr, "%s: seeded %d centers, %d accounts, %d files, %d audit records\n",
                 qPrintable(size.label()), seeded.centers, seeded.accounts, seeded.files,
                 seeded.audit_logs);
    // Compares addresses, not values: `size` has to be the list's own element, as run() passes it.
    // A copy would never match, and no data set would get a study center.
    if (&size == &options_.sizes.front()) {
        tools::StudySize study_size;
        study_size.lesson_weeks = options_.lesson_weeks;
        // Whole classes only: with classes of 25, 5,010 students give 200 classes and the
        // remaining 10 are dropped.
        study_size.classes = options_.study_students / study_size.class_size;
        study_ = tools::seed_study_center(seeded.center_id, study_size, clock::today());
        // The order matters: the money benchmark reads the receipts that the tuition seeding
        // leaves behind. Money and admissions are seeded whatever the switches say, the others
        // only on request.
        if (options_.tuition)
            TuitionBench::seed(seeded.center_id);
        if (options_.work || options_.work_only)
            WorkBench::seed(seeded.center_id);
        MoneyBench::seed(seeded.center_id);
        AdmissionsBench::seed(seeded.center_id);
        if (options_.staff || options_.staff_only)
            StaffBench::seed(seeded.center_id);
        malloc_trim(0);
        std::fprintf(stderr, "%s: seeded %d students, %d classes, %d enrollments, %d lessons\n",
                     qPrintable(size.label()), study_->students, study_->classes,
                     study_->enrollments, study_->lessons);
    } else {
        // Without this the study center of the first data set would still count as present, and
        // the passes would measure it in a database that lacks it.
        study_.reset();
    }

    // Both passes read the same seeded database, and the direct one comes first.
    const std::vector<Named> direct =
        measure_all(seeded, {direct_host_port_, options_.runs, false}, report);
    // With zero delayed runs the list stays empty, and each row keeps its delayed part unset.
    const std::vector<Named> delayed =
        options_.delayed_runs > 0
            ? measure_all(seeded, {proxy_host_port_, options_.delayed_runs, true}, report)
            : std::vector<Named>{};
    for (const Named &named : direct) {
        Report::Row row{size.label(),
                        size.centers,
                        size.accounts,
                        named.name,
                        named.kind,
                        named.measurement,
                        {}};
        // The direct pass decides which rows exist. A name measured only directly keeps an empty
        // delayed part, one measured only through the proxy would be lost, and if a name came
        // twice the last one would win. Names must therefore be unique within a pass and equal in
        // both.
        for (const Named &other : delayed)
            if (other.name == named.name)
                row.delayed = other.measurement;
        report.add(std::move(row));
    }
}

std::vector<RefreshBench::Named> RefreshBench::measure_all(const SeededDataSet &seeded,
                                                           const Mode &mode, Report &report) const
{
    std::fprintf(stderr, "  measuring %s\n", mode.delayed ? "through the proxy" : "directly");
    std::vector<Named> results;
    // Handed to every benchmark class as its way to deliver rows. It refers to the local list, so
    // it must not be kept beyond this call.
    const auto add = [&](const QString &name, Report::Kind kind, const Measurement &m) {
        results.push_back({name, kind, m});
        // As it comes, so that a run stopped early still leaves what it measured.
        std::fprintf(stderr, "    %s: %llu trips, %.1f ms, %.1f ms CPU, %.0f MB\n",
                     qPrintable(name), static_cast<unsigned long long>(m.round_trips), m.median_ms,
                     m.median_cpu_ms, m.peak_mb);
    };
    const int runs = mode.runs;

    // From here on everything in this pass reaches the server through the mode's address.
    connect_to(mode.host_port, seeded);
    {
        // The inner scope ends the watcher before the pages are opened. arm() runs ahead of each
        // start-up and stops the timer that the previous run may have left ticking, which could
        // otherwise end the next event loop too early.
        LoginScreenWatcher watcher;
        add(u"Start-up to the login screen"_s, Report::Kind::action,
            Sampler::measure(
                runs,
                [&] {
                    if (run_startup(*qobject_cast<QApplication *>(qApp)) != 0)
                        throw failure(u"start-up failed"_s);
                },
                [&] { watcher.arm(); }));
    }

    // One service object carries the session for all pages below, so the order of sign-ins decides
    // what they show.
    AuthService auth;
    const auto login = [&](const QString &username) {
        const Result result = auth.login(username, seeded.password);
        if (!result.ok)
            throw failure(u"login %1: %2"_s.arg(username, result.message));
    };
    // The restricted modes are tested one after the other and the first that is set wins. Each
    // signs out and closes the connection itself before it returns. On a data set without the
    // study center such a pass has little more than the start-up row.
    if (options_.admissions_only) {
        login(seeded.center_admin_username);
        if (study_)
            AdmissionsBench::measure(auth, runs, mode.delayed, add, report);
        auth.logout();
        close_connection();
        return results;
    }
    if (options_.work_only) {
        login(seeded.center_admin_username);
        if (study_)
            WorkBench::measure(auth, runs, add, report);
        auth.logout();
        close_connection();
        return results;
    }
    if (options_.staff_only) {
        login(seeded.center_admin_username);
        // The dashboard and the cash book read the staff payslips among their sources.
        add(MoneyBench::DASHBOARD, Report::Kind::page, measure_refresh<DashboardView>(auth, runs));
        // The money rows come along because the cash book takes the staff payslips off its
        // balance.
        if (study_) {
            StaffBench::measure(auth, runs, mode.delayed, add, report);
            MoneyBench::measure(auth, runs, mode.delayed, add, report);
        }
        auth.logout();
        close_connection();
        return results;
    }
    if (options_.reports_only) {
        login(seeded.center_admin_username);
        // The dashboard reads the same sources as the reports.
        add(u"Dashboard (center)"_s, Report::Kind::page,
            measure_refresh<DashboardView>(auth, runs));
        if (study_)
            ReportsBench::measure(auth, runs, add, report);
        auth.logout();
        close_connection();
        return results;
    }

    // The second lambda signs out before each run, so that each login starts from the same state.
    // Nobody signs out after the last run: the center pages below use the session it leaves
    // behind.
    add(u"Login (one bcrypt)"_s, Report::Kind::action,
        Sampler::measure(
            runs, [&] { login(seeded.center_admin_username); }, [&] { auth.logout(); }));
    // The name's count is cleared before each run, so that no run meets a lock.
    const LoginThrottle throttle;
    // A wrong password that is accepted stops the benchmark, since the row would then time a
    // successful login.
    add(u"Failed login (one bcrypt)"_s, Report::Kind::action,
        Sampler::measure(
            runs,
            [&] {
                if (auth.login(seeded.center_admin_username, u"wrong password"_s).ok)
                    throw failure(u"a wrong password logged in"_s);
            },
            [&] { throttle.clear(seeded.center_admin_username); }));
    // The next pass's first login would otherwise also clear the last run's failure.
    throttle.clear(seeded.center_admin_username);
    const auto page = Report::Kind::page;
    add(u"Dashboard (center)"_s, page, measure_refresh<DashboardView>(auth, runs));
    // Comes after the login rows and the dashboard, which this mode therefore still measures,
    // unlike the modes above.
    if (options_.money_only) {
        if (study_) {
            MoneyBench::measure(auth, runs, mode.delayed, add, report);
            if (options_.tuition)
                TuitionBench::measure(auth, runs, mode.delayed, add, report);
        }
        auth.logout();
        close_connection();
        return results;
    }
    add(u"Users of one center"_s, page, measure_refresh<UsersView>(auth, runs));
    add(u"Files list"_s, page, measure_refresh<FilesView>(auth, runs));
    // Setting the text and starting the search are both part of the run, on a page that stays open
    // between runs.
    add(u"Files search"_s, page, measure_page<FilesView>(auth, runs, [&](FilesView &files) {
            files._search->setText(seeded.file_keyword);
            files._search_files();
        }));
    add(u"Global search (center: files)"_s, Report::Kind::action,
        measure_global_search(auth, runs, seeded.file_keyword));
    if (const QString note = StudentsBench::measure(auth, runs, mode.delayed, add); !note.isEmpty())
        report.add_note(note);
    ClassesBench::measure(auth, runs, add, report);
    if (study_) {
        StudyBench::measure(auth, runs, add, report);
        MoneyBench::measure(auth, runs, mode.delayed, add, report);
        // Left out of the proxy pass, so these rows have no delayed part.
        if (!mode.delayed)
            StudyBench::measure_insert_growth(runs, add);
        // Tuition, work and staff are measured under the same switches that had them seeded. Their
        // "-only" forms need no test here, as those passes have already returned.
        if (options_.tuition)
            TuitionBench::measure(auth, runs, mode.delayed, add, report);
        ReportsBench::measure(auth, runs, add, report);
        AdmissionsBench::measure(auth, runs, mode.delayed, add, report);
        if (options_.work)
            WorkBench::measure(auth, runs, add, report);
        if (options_.staff)
            StaffBench::measure(auth, runs, mode.delayed, add, report);
    }

    // The views from here on are opened by the system administrator. DashboardView and UsersView
    // are measured a second time under other row names, because the account signed in decides what
    // they list.
    auth.logout();
    login(seeded.super_admin_username);
    add(u"Dashboard (system)"_s, page, measure_refresh<DashboardView>(auth, runs));
    add(Report::CENTERS, page, measure_refresh<CentersView>(auth, runs));
    add(Report::USERS_OVERVIEW, page, measure_refresh<UsersView>(auth, runs));
    add(u"Settings"_s, page, measure_refresh<SettingsView>(auth, runs));
    add(u"Global search (system: accounts)"_s, Report::Kind::action,
        measure_global_search(auth, runs, SUPER_ADMIN_SEARCH));

    // The services alone, without widgets: the distance to the page rows above is what building
    // the page costs.
    const UserService users;
    const CenterService centers;
    add(Report::USERS_OVERVIEW_SERVICE, Report::Kind::service,
        Sampler::measure(runs, [&] { users.list_all_users(); }));
    add(Report::CENTERS_SERVICE, Report::Kind::service,
        Sampler::measure(runs, [&] { centers_with_admins(centers, users); }));
    // Through the proxy one per-row run of the overview takes minutes: it is run once, cold.
    const int per_row_runs = mode.delayed ? 1 : runs;
    add(Report::USERS_OVERVIEW_PER_ROW, Report::Kind::baseline,
        Sampler::measure(
            per_row_runs, [] { PerRowBaseline::users_overview(); }, {}, !mode.delayed));
    // Keeps its full number of runs even through the proxy: it reads one administrator per center
    // for a single page of at most 100 centers, far fewer than the overview's one read per
    // account.
    add(Report::CENTERS_PER_ROW, Report::Kind::baseline,
        Sampler::measure(runs, [] { PerRowBaseline::centers_page(); }));
    // The comparison is about ids and their order, not the contents of the documents, and reads
    // both lists once more outside the timing.
    if (!mode.delayed && ids_of(users.list_all_users()) != ids_of(PerRowBaseline::users_overview()))
        report.add_note(u"The users overview and its per-row baseline list different accounts or "
                        u"a different order."_s);
    if (!mode.delayed && centers_with_admins(centers, users) != per_row_admins())
        report.add_note(u"The centers page and its per-row baseline pair different administrators "
                        u"with the centers."_s);

    // Closed at the end of each pass, so that the next one does not start on this pass's
    // connection.
    auth.logout();
    close_connection();
    return results;
}

} // namespace vantora::bench
