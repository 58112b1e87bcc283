/*
 * Tells money from other stored values in two places: stored_money tests a value already read, and
 * valid_money builds the same test as query conditions. The two must accept the same values, or
 * totals made by the server and totals made here would differ. Bills and receipts are judged
 * through stored_money, where one bad amount rejects the whole record. What was left out is then
 * reported by skipped_money_message.
 */
#include "models/stored_money.h"

#include "utils/money.h"

#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcStoredMoney, "models.stored_money")

namespace vantora::models {

namespace {
constexpr std::int64_t MAX_MONEY = 9'999'999'999'999; // money::MAX_DIGITS nines
static_assert(MAX_MONEY == 10'000'000'000'000 - 1 && money::MAX_DIGITS == 13);
} // namespace

std::optional<std::int64_t> stored_money(const store::Value &value)
{
    // The type is tested before the number is read, so a double is refused even when it is whole,
    // such as 5.0.
    if (value.type() != store::Value::Type::Int32 && value.type() != store::Value::Type::Int64)
        return std::nullopt;
    const std::int64_t amount = value.as_int64();
    if (amount < 0 || amount > MAX_MONEY)
        return std::nullopt;
    return amount;
}

store::Array valid_money(std::initializer_list<QString> fields)
{
    // Not every server takes a list of types: one $or per field.
    store::Array conditions;
    for (const QString &field : fields) {
        // "int" and "long" are the server's names for the Int32 and Int64 that stored_money
        // accepts.
        conditions.push_back(store::Document{
            {u"$or"_s,
             store::Array{store::Document{{field, store::Document{{u"$type"_s, u"int"_s}}}},
                          store::Document{{field, store::Document{{u"$type"_s, u"long"_s}}}}}}});
        conditions.push_back(store::Document{
            {field, store::Document{{u"$gte"_s, std::int64_t{0}}, {u"$lte"_s, MAX_MONEY}}}});
    }
    return conditions;
}

std::optional<BillMoney> bill_money(const store::Document &bill)
{
    const auto amount = stored_money(bill.get(u"amount"_s));
    const auto discount = stored_money(bill.get(u"discount"_s));
    if (!amount || !discount)
        return std::nullopt;
    // With amount 500 and discount 700 the discount becomes 500, so due() gives 0 and never a
    // negative sum.
    return BillMoney{*amount, std::min(*discount, *amount)};
}

bool receipt_money_valid(const store::Document &receipt)
{
    if (!stored_money(receipt.get(u"total"_s)))
        return false;
    // An empty list of lines passes; the total alone then decides.
    for (const store::Value &line : receipt.get(u"lines"_s).as_array())
        if (!stored_money(line.as_document().get(u"amount"_s)))
            return false;
    return true;
}

QString skipped_money_message(const QString &what, const QStringList &found)
{
    // A record met by two of a page's reads is one record left out.
    QStringList ids = found;
    // The ids a, b, a count as 2 in the message.
    ids.removeDuplicates();
    if (ids.isEmpty())
        return {};
    qCWarning(lcStoredMoney).noquote()
        << u"Left out for money that is no whole amount in range: %1 %2"_s.arg(what,
                                                                               ids.join(u", "_s));
    return u"%1 bản ghi có số tiền không hợp lệ đã được bỏ qua."_s.arg(ids.size());
}

} // namespace vantora::models
