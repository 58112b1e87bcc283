#pragma once

#include "service_fixture.h"

#include "services/actor.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <limits>
#include <optional>

namespace vantora::testing {

// A center with two teachers and three classes, for pay and the cash book. The clock is the
// service fixture's (1 May 2024), so April 2024 is the last closed month.
class MoneyTest : public ServiceTest
{
protected:
    void SetUp() override;

    Actor actor_for(const QString &id, UserRole role, const QString &center_id,
                    const QStringList &permissions = {}) const;
    Actor admin() const { return actor_for(admin_, UserRole::CENTER_ADMIN, center_); }
    Actor accountant() const { return actor_for(accountant_, UserRole::ACCOUNTANT, center_); }

    // A lesson of the class on the day taught by the teacher; start times keep lessons of one
    // day apart.
    QString insert_lesson(const QString &class_id, const QDate &day, const QString &teacher_id,
                          const QString &start = QStringLiteral("18:00")) const;
    // `count` lessons on consecutive days from `first`.
    void insert_lessons(const QString &class_id, const QDate &first, int count,
                        const QString &teacher_id) const;
    void insert_rate(const QString &teacher_id, const QString &class_id,
                     std::int64_t per_lesson) const;
    // A receipt as the tuition module stores it.
    QString insert_receipt(const QString &center_id, const QString &number,
                           const QString &student_id, const QDateTime &paid_at, std::int64_t total,
                           const QString &status = QStringLiteral("valid")) const;
    QString insert_entry(const QString &kind, const QString &category, std::int64_t amount,
                         const QDate &day, const QString &status = QStringLiteral("valid")) const;
    // A paid payslip as paying stores it.
    QString insert_paid_payslip(const QString &teacher_id, const QString &month, std::int64_t total,
                                const QDateTime &paid_at) const;

    QString center_, other_center_, admin_, accountant_, staff_, lan_, minh_, stranger_;
    QString math_, literature_, english_, student_;
};

// A time of day in the centers' time zone, as the center's staff read it.
QDateTime local(const QDate &day, int hour, int minute = 0);

// Money another tool stored in a form this program never writes; nullopt: no value at all.
struct BadMoney
{
    const char *name;
    std::optional<store::Value> value;
};
inline const BadMoney BAD_MONEY[] = {
    {"text", store::Value(QStringLiteral("500000"))},
    {"double", store::Value(500000.0)},
    {"NaN", store::Value(std::numeric_limits<double>::quiet_NaN())},
    {"missing", std::nullopt},
    {"negative", store::Value(std::int64_t{-500'000})},
    {"fourteen digits", store::Value(std::int64_t{10'000'000'000'000})},
    {"largest 64-bit", store::Value(std::numeric_limits<std::int64_t>::max())},
};

// Sets the value, or removes the key for no value.
void put_money(store::Document &doc, const QString &key, const std::optional<store::Value> &value);

} // namespace vantora::testing
