/*
 * Works out teachers' pay from documents already read, without touching the database. A RateBook
 * indexes the rates, pay_lines_for multiplies them by the lessons taught, and pay_by_teacher sets
 * the result against the payslips for each month. pay_totals only sums that result, so both give
 * the same figures.
 */
#include "services/pay_calculator.h"

#include "models/stored_money.h"
#include "utils/id_text.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

QString rate_key(const QString &teacher_id, const QString &class_id)
{
    // The teacher's default has an empty class id, so its key ends in the slash: "T1/" beside
    // "T1/C1".
    return teacher_id + u'/' + class_id;
}

} // namespace

RateBook::RateBook(const std::vector<store::Document> &rate_documents, QStringList *skipped)
{
    for (const store::Document &rate : rate_documents) {
        const auto per_lesson = models::stored_money(rate.get(u"per_lesson"_s));
        // A class rate left out here is simply absent, so rate_for falls back to the teacher's
        // default for that class.
        if (!per_lesson) {
            if (skipped)
                *skipped << id_text(rate.get(u"_id"_s));
            continue;
        }
        rates_.insert(
            rate_key(id_text(rate.get(u"teacher_id"_s)), id_text(rate.get(u"class_id"_s))),
            *per_lesson);
    }
}

std::optional<std::int64_t> RateBook::stored(const QString &teacher_id,
                                             const QString &class_id) const
{
    const auto found = rates_.constFind(rate_key(teacher_id, class_id));
    if (found == rates_.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<std::int64_t> RateBook::rate_for(const QString &teacher_id,
                                               const QString &class_id) const
{
    // With 150,000 for the class and 120,000 as the default, the class is paid at 150,000; another
    // class of the same teacher gets 120,000.
    if (const auto own = stored(teacher_id, class_id))
        return own;
    return stored(teacher_id, {});
}

QList<models::PayLine> pay_lines_for(const QString &teacher_id,
                                     const std::vector<LessonRepository::Taught> &taught,
                                     const RateBook &rates)
{
    QList<models::PayLine> lines;
    for (const LessonRepository::Taught &row : taught) {
        if (row.teacher_id != teacher_id)
            continue;
        models::PayLine line{row.class_id, row.lessons, rates.rate_for(teacher_id, row.class_id),
                             0};
        // 8 lessons at 150,000 make 1,200,000. Without a rate the amount is 0 but the rate stays
        // empty, which lets callers tell a missing rate from a real sum.
        line.amount = line.rate ? *line.rate * line.lessons : 0;
        lines.append(line);
    }
    return lines;
}

std::int64_t lines_amount(const QList<models::PayLine> &lines)
{
    std::int64_t sum = 0;
    for (const models::PayLine &line : lines)
        sum += line.amount;
    return sum;
}

bool payslip_money_valid(const store::Document &payslip)
{
    const bool paid = payslip.text(u"status"_s) == models::PAYSLIP_PAID;
    // Each test asks whether an amount could be read, not whether it is above zero: a bonus of 0
    // passes. The total is tested when the slip is paid or has the field.
    return models::stored_money(payslip.get(u"bonus"_s)) &&
           models::stored_money(payslip.get(u"deduction"_s)) &&
           (!(paid || payslip.contains(u"total"_s)) ||
            models::stored_money(payslip.get(u"total"_s)));
}

std::vector<QHash<QString, std::int64_t>>
pay_by_teacher(const QStringList &months,
               const std::vector<std::vector<LessonRepository::Taught>> &taught,
               const std::vector<store::Document> &rates,
               const std::vector<store::Document> &payslips, QStringList *skipped)
{
    const RateBook book(rates, skipped);
    if (skipped)
        for (const store::Document &payslip : payslips)
            if (months.contains(payslip.text(u"month"_s)) && !payslip_money_valid(payslip))
                *skipped << id_text(payslip.get(u"_id"_s));
    std::vector<QHash<QString, std::int64_t>> owed(std::size_t(months.size()));
    for (qsizetype m = 0; m < months.size(); ++m) {
        // Holds pointers into payslips, which outlives them. Of two slips for one teacher and
        // month the later replaces the earlier.
        QHash<QString, const store::Document *> stored;
        for (const store::Document &payslip : payslips)
            if (payslip.text(u"month"_s) == months[m])
                stored.insert(id_text(payslip.get(u"teacher_id"_s)), &payslip);
        // Stands in for a month that taught has no entry for; declared outside the expression
        // because rows refers to it.
        const std::vector<LessonRepository::Taught> none;
        const auto &rows = std::size_t(m) < taught.size() ? taught[std::size_t(m)] : none;
        QSet<QString> teachers;
        for (const LessonRepository::Taught &row : rows)
            teachers.insert(row.teacher_id);
        // A teacher with a payslip but no lessons still counts, for a bonus or a paid total.
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            teachers.insert(it.key());
        for (const QString &teacher : teachers) {
            const store::Document *payslip = stored.value(teacher);
            // Money another tool stored as no whole amount in range counts nothing.
            const auto money = [&](const QString &key) {
                // Dereferences payslip, so it may be called only where one was found.
                return models::stored_money(payslip->get(key)).value_or(0);
            };
            if (payslip && payslip->text(u"status"_s) == models::PAYSLIP_PAID) {
                // A paid slip keeps its stored total, whatever has happened to lessons or rates
                // since.
                owed[std::size_t(m)][teacher] = money(u"total"_s);
                continue;
            }
            // The draft's stored total is not used: lines of 2,000,000 with a bonus of 100,000 and
            // a deduction of 50,000 give 2,050,000.
            std::int64_t total = lines_amount(pay_lines_for(teacher, rows, book));
            if (payslip)
                total += money(u"bonus"_s) - money(u"deduction"_s);
            owed[std::size_t(m)][teacher] = total;
        }
    }
    return owed;
}

std::vector<std::int64_t>
pay_totals(const QStringList &months,
           const std::vector<std::vector<LessonRepository::Taught>> &taught,
           const std::vector<store::Document> &rates, const std::vector<store::Document> &payslips,
           QStringList *skipped)
{
    std::vector<std::int64_t> totals;
    for (const QHash<QString, std::int64_t> &month :
         pay_by_teacher(months, taught, rates, payslips, skipped)) {
        // A month in which nobody is owed anything still gets its 0, which keeps the totals in
        // step with the months.
        std::int64_t total = 0;
        for (const std::int64_t amount : month)
            total += amount;
        totals.push_back(total);
    }
    return totals;
}

} // namespace vantora
