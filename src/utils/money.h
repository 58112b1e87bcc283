#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// Whole đồng in a 64-bit integer, from what is typed to what is printed; never floating point.
namespace vantora::money {

inline constexpr int MAX_DIGITS = 13;

// "1500000", "1.500.000", "1,500,000" or "1 500 000" (one separator kind, groups of three),
// blanks around it ignored. A sign, decimals, letters, a blank text or more than 13 digits give
// nothing, so "1500000.00" is refused instead of becoming 150.000.000.
std::optional<std::int64_t> parse(const QString &text);
// "Số tiền không hợp lệ."
QString invalid_message();

// A discount as typed: an amount as parse() takes it, or a percentage of `amount` ("10%",
// "12,5 %", at most two decimals, up to 100%) rounded to the nearest đồng; blank is 0.
std::optional<std::int64_t> parse_discount(const QString &text, std::int64_t amount);
// "Giảm trừ không hợp lệ: nhập số tiền hoặc phần trăm (ví dụ 10%)."
QString invalid_discount_message();

// "1.500.000"
QString group_thousands(std::int64_t amount);
// "1.500.000 đ"
QString format(std::int64_t amount);
// "Một triệu năm trăm nghìn đồng": Vietnamese accounting style, first letter upper case.
QString in_words(std::int64_t amount);

} // namespace vantora::money
