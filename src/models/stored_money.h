#pragma once

#include "store/document.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <initializer_list>
#include <optional>

namespace vantora::models {

// Money as this program stores it: a whole integer (32 or 64 bits) from 0 to 13 digits. Anything
// else another tool wrote (text, a double, NaN, a negative, too many digits, nothing) is no
// money: it counts in no total and no state.
std::optional<std::int64_t> stored_money(const store::Value &value);
// The same test for the server, as the conditions of a $match's $and on these fields.
store::Array valid_money(std::initializer_list<QString> fields);

// A bill's amount and discount when both are money; a discount above the amount counts as the
// amount.
struct BillMoney
{
    std::int64_t amount = 0;
    std::int64_t discount = 0;
    std::int64_t due() const { return amount - discount; }
};
std::optional<BillMoney> bill_money(const store::Document &bill);
// Whether a receipt's total and every line's amount are money.
bool receipt_money_valid(const store::Document &receipt);

// Records a page left out for their money: the line the page shows ("" for none), and the
// records' ids in the log.
QString skipped_money_message(const QString &what, const QStringList &ids);

} // namespace vantora::models
