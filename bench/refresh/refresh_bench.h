#pragma once

#include "report.h"

#include "../seed/data_set_seeder.h"
#include "study_seed/study_seed.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace vantora::bench {

// Seeds each data set on a test server of its own and measures every page refresh, login,
// start-up and global search twice: directly and through the latency proxy.
class RefreshBench
{
public:
    struct Options
    {
        QList<DataSetSize> sizes;
        int runs = 5;
        int delayed_runs = 3; // 0: nothing through the proxy (quicker, for profiling)
        int delay_ms = 10;
        int lesson_weeks = tools::StudySize{}.lesson_weeks;
        int study_students = tools::StudySize{}.classes * tools::StudySize{}.class_size;
        // A year of tuition bills and receipts in the study center. Off by default: storing
        // them adds minutes to the run.
        bool tuition = false;
        // Only the money pages and the dashboard (the slow per-row baselines of a year of
        // money without the rest).
        bool money_only = false;
        // Only the reports of the study center, after all the seeding (the rest of the run
        // waits minutes on the test server at a year of lessons).
        bool reports_only = false;
        // Only the admissions pages of the study center, after all the seeding.
        bool admissions_only = false;
        // Class work of the study center (40 items a class over a year, about 200,000 marks);
        // with work_only nothing else is measured.
        bool work = false;
        bool work_only = false;
        // Staff records with a year of paid payslips and a year of honors; with staff_only only
        // their pages, the cash book and the dashboard are measured.
        bool staff = false;
        bool staff_only = false;
        QString server_program;
        QString proxy_program;
    };

    explicit RefreshBench(Options options)
        : options_(std::move(options))
    {}

    // Throws std::runtime_error when a helper does not start or a login is refused.
    Report run();

private:
    struct Named
    {
        QString name;
        Report::Kind kind;
        Measurement measurement;
    };

    struct Mode
    {
        QString host_port;
        int runs;
        bool delayed;
    };

    void run_size(const DataSetSize &size, Report &report);
    std::vector<Named> measure_all(const SeededDataSet &seeded, const Mode &mode,
                                   Report &report) const;
    void connect_to(const QString &host_port, const SeededDataSet &seeded) const;
    Options options_;
    QString database_;
    QString direct_host_port_;
    QString proxy_host_port_;
    // Students, classes and lessons of the first data set's first center.
    std::optional<tools::SeededStudy> study_;
};

} // namespace vantora::bench
