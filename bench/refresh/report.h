#pragma once

#include "sampler.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vantora::bench {

// What one data set cost, directly and through the latency proxy, printed side by side.
class Report
{
public:
    enum class Kind {
        page,       // a page refresh: at most three round trips whatever the number of rows
        money_page, // a money page's refresh (tuition, pay, cash book, reports): at most four
        action,     // login, start-up, global search: constant round trips
        baseline,   // the per-row way of computing a list, for the ratio
        service,    // a list computed by the product's service, without widgets
    };

    struct Row
    {
        QString size_label;
        int centers = 0;
        int accounts = 0;
        QString name;
        Kind kind = Kind::page;
        Measurement direct;
        Measurement delayed;
    };

    explicit Report(int delay_ms)
        : delay_ms_(delay_ms)
    {}

    void add(Row row) { rows_.append(std::move(row)); }
    void set_process_peak_mb(double mb) { process_peak_mb_ = mb; }
    // Something the tables do not show (a page not registered, a result that differs).
    void add_note(const QString &note) { notes_.append(note); }
    // Another product path to print against its per-row baseline.
    void pair_baseline(const QString &product, const QString &per_row)
    {
        baseline_pairs_.append({product, per_row});
    }

    // The tables and the check of every target, as Markdown; true when every target holds.
    bool print(QString &out) const;

    static inline const QString USERS_OVERVIEW = QStringLiteral("Users overview (all accounts)");
    static inline const QString USERS_OVERVIEW_SERVICE =
        QStringLiteral("Users overview, service list only");
    static inline const QString USERS_OVERVIEW_PER_ROW =
        QStringLiteral("Users overview, per-row baseline");
    static inline const QString CENTERS = QStringLiteral("Centers");
    static inline const QString CENTERS_SERVICE = QStringLiteral("Centers, service lists only");
    static inline const QString CENTERS_PER_ROW = QStringLiteral("Centers, per-row baseline");
    static inline const QString STUDENTS_FIRST_PAGE = QStringLiteral("Students, first page");
    static inline const QString STUDENTS_PER_ROW =
        QStringLiteral("Students, first page, per-row baseline");
    static inline const QString CLASSES = QStringLiteral("Classes, first page");
    static inline const QString CLASSES_SERVICE = QStringLiteral("Classes, service list only");
    static inline const QString CLASSES_PER_ROW = QStringLiteral("Classes, per-row baseline");
    static inline const QString TEACHERS = QStringLiteral("Teachers");
    static inline const QString TEACHERS_SERVICE = QStringLiteral("Teachers, service list only");
    static inline const QString TEACHERS_PER_ROW = QStringLiteral("Teachers, per-row baseline");

private:
    const Row *find(const QString &size_label, const QString &name) const;
    void print_costs(QString &out) const;
    void print_baselines(QString &out) const;
    bool print_targets(QString &out) const;

    int delay_ms_;
    QList<Row> rows_;
    QStringList notes_;
    QList<std::pair<QString, QString>> baseline_pairs_ = {
        {USERS_OVERVIEW, USERS_OVERVIEW_PER_ROW},
        {USERS_OVERVIEW_SERVICE, USERS_OVERVIEW_PER_ROW},
        {CENTERS, CENTERS_PER_ROW},
        {CENTERS_SERVICE, CENTERS_PER_ROW},
        {STUDENTS_FIRST_PAGE, STUDENTS_PER_ROW},
        {CLASSES, CLASSES_PER_ROW},
        {CLASSES_SERVICE, CLASSES_PER_ROW},
        {TEACHERS, TEACHERS_PER_ROW},
        {TEACHERS_SERVICE, TEACHERS_PER_ROW},
    };
    double process_peak_mb_ = 0;
};

} // namespace vantora::bench
