/*
 * Turns the collected measurements into one Markdown report and decides whether the targets hold.
 * Rows stay in the order they were added and are looked up by data set label and row name, so both
 * the ratio table and the target checks depend on those two strings matching exactly. Printing
 * appends to one string: costs, then baseline ratios, then targets, then notes. The target step
 * holds the data set with the most accounts against fixed limits and against a smaller data set,
 * and its result alone is what print returns.
 */
#include "report.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vantora::bench {

namespace {
constexpr std::uint64_t MAX_PAGE_ROUND_TRIPS = 3;
constexpr std::uint64_t MAX_MONEY_PAGE_ROUND_TRIPS = 4;
// Ratios are baseline time over product time, so larger is better and reaching the number is
// enough. The time and memory limits below are strict: a value equal to the limit misses.
constexpr double MIN_RATIO_DELAYED = 100;
constexpr double MIN_RATIO_DIRECT = 5;
constexpr double MAX_OVERVIEW_MS = 1000;
constexpr double MAX_PEAK_MB = 300;
// Timings this small are mostly noise; growth below it is not held against linearity.
constexpr double GROWTH_NOISE_MS = 1.0;

QString ms_text(double ms)
{
    // One decimal below 100 ms, none from there on: 42.31 prints as 42.3 and 1234.6 as 1235.
    return ms < 100 ? QString::number(ms, 'f', 1) : QString::number(ms, 'f', 0);
}

QString cells(const Measurement &m)
{
    // Zero runs means this side was not measured, as when nothing goes through the proxy. The
    // dashes still fill all four columns, so the table row keeps its width.
    if (m.runs == 0)
        return u" – | – | – | – |"_s;
    return u" %1 | %2 | %3 | %4 |"_s.arg(m.round_trips)
        .arg(ms_text(m.median_ms), ms_text(m.median_cpu_ms), QString::number(m.peak_mb, 'f', 0));
}

QString verdict(bool ok)
{
    return ok ? u"**met**"_s : u"**MISSED**"_s;
}

bool is_refresh(Report::Kind kind)
{
    // Baselines and service lists stay out of the round-trip and growth checks; a per-row baseline
    // is expected to need more trips as the rows grow.
    return kind == Report::Kind::page || kind == Report::Kind::money_page ||
           kind == Report::Kind::action;
}
} // namespace

const Report::Row *Report::find(const QString &size_label, const QString &name) const
{
    // The first match wins. A null result is normal, since a run can leave out whole groups of
    // pages, and callers skip such a row.
    for (const Row &row : rows_)
        if (row.size_label == size_label && row.name == name)
            return &row;
    return nullptr;
}

void Report::print_costs(QString &out) const
{
    out += u"Trips: database round trips of one run. ms: median wall time. CPU: median CPU time "
           u"of the program's own thread (the rest is waiting for the server). MB: peak resident "
           u"memory. The last four columns go through the proxy, +%1 ms each way.\n\n"_s.arg(
               delay_ms_);
    out += u"| Data set | Measured | Trips | ms | CPU | MB | Trips | ms | CPU | MB |\n"_s;
    out += u"|---|---|--:|--:|--:|--:|--:|--:|--:|--:|\n"_s;
    for (const Row &row : rows_)
        out += u"| %1 | %2 |"_s.arg(row.size_label, row.name) + cells(row.direct) +
               cells(row.delayed) + u'\n';
}

void Report::print_baselines(QString &out) const
{
    out += u"\n| Data set | Product path | Per-row / product, direct | Per-row / product, +%1 ms "
           u"|\n|---|---|--:|--:|\n"_s.arg(delay_ms_);
    const auto ratio = [](const Measurement &per_row, const Measurement &ours) {
        // A dash replaces the ratio when either side has no runs or the product's median is zero,
        // which would make the division meaningless. Otherwise 250 ms against 2 ms prints as
        // 125.0×.
        if (per_row.runs == 0 || ours.runs == 0 || ours.median_ms <= 0)
            return u"–"_s;
        return u"%1×"_s.arg(QString::number(per_row.median_ms / ours.median_ms, 'f', 1));
    };
    // Labels are gathered in order of first appearance, so this table lists the data sets in the
    // same order as the cost table.
    QStringList sizes;
    for (const Row &row : rows_)
        if (!sizes.contains(row.size_label))
            sizes.append(row.size_label);
    for (const QString &size : sizes) {
        for (const auto &[ours_name, per_row_name] : baseline_pairs_) {
            const Row *ours = find(size, ours_name);
            const Row *per_row = find(size, per_row_name);
            if (!ours || !per_row)
                continue;
            out += u"| %1 | %2 | %3 | %4 |\n"_s.arg(size, ours_name,
                                                    ratio(per_row->direct, ours->direct),
                                                    ratio(per_row->delayed, ours->delayed));
        }
    }
}

bool Report::print_targets(QString &out) const
{
    bool all = true;
    const auto check = [&](bool ok, const QString &text) {
        // A miss is remembered but does not stop the checks, so the report still shows a verdict
        // for the targets that follow.
        all = all && ok;
        out += u"- %1 %2\n"_s.arg(verdict(ok), text);
    };
    const auto listed = [](const QString &intro, const QStringList &names) {
        return names.isEmpty() ? QString() : intro + names.join(u", "_s);
    };
    out += u"\nTargets:\n\n"_s;

    QStringList varying, too_many;
    for (const Row &row : rows_) {
        if (!is_refresh(row.kind))
            continue;
        // Compares this refresh with the rows of the same name at the other sizes, direct and
        // delayed counts alike. A page with 3 trips at one size and 4 at another is met from both
        // sides but listed once.
        for (const Row &other : rows_)
            if (other.name == row.name &&
                (other.direct.round_trips != row.direct.round_trips ||
                 other.delayed.round_trips != row.delayed.round_trips) &&
                !varying.contains(row.name))
                varying.append(row.name);
        // For an action the limit is 0, which turns the maximum check off; the comparison between
        // sizes above still applies to it.
        const std::uint64_t most = row.kind == Kind::page         ? MAX_PAGE_ROUND_TRIPS
                                   : row.kind == Kind::money_page ? MAX_MONEY_PAGE_ROUND_TRIPS
                                                                  : 0;
        if (most > 0 && std::max(row.direct.round_trips, row.delayed.round_trips) > most &&
            !too_many.contains(row.name))
            too_many.append(row.name);
    }
    check(varying.isEmpty() && too_many.isEmpty(),
          u"round trips of every refresh are the same at every size, at most %1 for a page's "
          u"refresh and %2 for a money page's%3%4"_s.arg(MAX_PAGE_ROUND_TRIPS)
              .arg(MAX_MONEY_PAGE_ROUND_TRIPS)
              .arg(listed(u"; varying: "_s, varying), listed(u"; more: "_s, too_many)));

    // Many rows share the top account count and max_element returns the first of them. From here
    // on its label stands for the whole data set.
    const auto largest =
        std::max_element(rows_.begin(), rows_.end(),
                         [](const Row &a, const Row &b) { return a.accounts < b.accounts; });
    if (largest == rows_.end())
        return all;
    const QString big = largest->size_label;
    const Row *per_row = find(big, USERS_OVERVIEW_PER_ROW);
    for (const QString &name : {USERS_OVERVIEW, USERS_OVERVIEW_SERVICE}) {
        const Row *ours = find(big, name);
        if (!ours || !per_row)
            continue;
        const auto ratio_check = [&](const Measurement &baseline, const Measurement &product,
                                     double target, const QString &where) {
            // A side without runs prints no line instead of a miss, so without the proxy just the
            // direct ratio is checked here.
            if (!baseline.runs || !product.runs)
                return;
            const double ratio = baseline.median_ms / product.median_ms;
            check(ratio >= target, u"%1 at %2: %3× faster than per-row %4 (target %5×)"_s
                                       .arg(name, big, QString::number(ratio, 'f', 1), where)
                                       .arg(target));
        };
        // The proxy's delay is paid on each round trip, so a baseline with one read per row falls
        // much further behind here than directly.
        ratio_check(per_row->delayed, ours->delayed, MIN_RATIO_DELAYED, u"through the proxy"_s);
        ratio_check(per_row->direct, ours->direct, MIN_RATIO_DIRECT, u"directly"_s);
    }
    if (const Row *overview = find(big, USERS_OVERVIEW))
        check(overview->direct.median_ms < MAX_OVERVIEW_MS,
              u"%1 at %2 directly: %3 ms (target under %4 ms)"_s
                  .arg(USERS_OVERVIEW, big, ms_text(overview->direct.median_ms))
                  .arg(MAX_OVERVIEW_MS));

    // Growth is compared from the smallest to the largest number of accounts, at the same number
    // of centers when the sizes allow it.
    const Row *small = nullptr;
    // Pairs compare the bool first and false sorts before true, so a data set with the same number
    // of centers as the largest beats one with fewer accounts but a different number of centers.
    // Among equals the fewest accounts win.
    const auto preference = [&](const Row &r) {
        return std::pair(r.centers != largest->centers, r.accounts);
    };
    for (const Row &row : rows_)
        if (row.accounts < largest->accounts && (!small || preference(row) < preference(*small)))
            small = &row;
    if (small) {
        // From 200 to 2,000 accounts the factor is 10: a refresh that took 3 ms may then take up
        // to 31 ms, the last millisecond being the noise allowance.
        const double factor = double(largest->accounts) / small->accounts;
        const auto growth = [&](double Measurement::*time, const QString &what) {
            QStringList faster;
            for (const Row &row : rows_) {
                const Row *before = find(small->size_label, row.name);
                if (row.size_label != big || !is_refresh(row.kind) || !before)
                    continue;
                for (const auto &[then, now] : {std::pair(before->direct, row.direct),
                                                std::pair(before->delayed, row.delayed)})
                    if (now.runs && then.runs &&
                        now.*time > factor * (then.*time) + GROWTH_NOISE_MS &&
                        !faster.contains(row.name))
                        faster.append(row.name);
            }
            check(faster.isEmpty(), u"%1 of every refresh grows at most linearly from %2 to %3 "
                                    u"(×%4 accounts)%5"_s.arg(what, small->size_label, big,
                                                              QString::number(factor, 'f', 0),
                                                              listed(u"; faster: "_s, faster)));
        };
        growth(&Measurement::median_ms, u"wall time"_s);
        growth(&Measurement::median_cpu_ms, u"CPU time of the program's own thread"_s);
    }

    // The peak covers both modes and every kind of row at the largest size, baselines included.
    // The figure for the whole run, printed after it, has no target.
    double peak = 0;
    for (const Row &row : rows_)
        if (row.size_label == big)
            peak = std::max({peak, row.direct.peak_mb, row.delayed.peak_mb});
    check(peak < MAX_PEAK_MB, u"peak resident memory at %1: %2 MB (target under %3 MB)"_s
                                  .arg(big, QString::number(peak, 'f', 0))
                                  .arg(MAX_PEAK_MB));
    out += u"\nPeak resident memory of the whole run: %1 MB.\n"_s.arg(
        QString::number(process_peak_mb_, 'f', 0));
    return all;
}

bool Report::print(QString &out) const
{
    print_costs(out);
    print_baselines(out);
    const bool met = print_targets(out);
    // Notes are printed for the reader and leave the returned verdict as it is.
    if (!notes_.isEmpty())
        out += u"\nNotes:\n\n- "_s + notes_.join(u"\n- "_s) + u'\n';
    return met;
}

} // namespace vantora::bench
