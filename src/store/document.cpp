/*
 * Implements an ordered key/value record, a list, and the tagged value that both of them hold. A
 * record keeps its keys and values in two parallel vectors, so a key's position is also its
 * value's position, and lookups scan the keys from the front. Values are read through conversions
 * that do not throw on a type mismatch but fall back to a neutral result such as zero, empty text
 * or nullopt. Callers that must tell a real zero from a missing one check the type first.
 */
#include "store/document.h"

#include <algorithm>
#include <cmath>

namespace vantora::store {

Document::Document(std::initializer_list<std::pair<QString, Value>> fields)
{
    // Going through set() settles duplicates: {a: 1, b: 2, a: 3} becomes {a: 3, b: 2}, with the
    // first position and the last value.
    for (const auto &[key, value] : fields)
        set(key, value);
}

bool Document::contains(const QString &key) const
{
    return find(key) != nullptr;
}

Value Document::get(const QString &key) const
{
    // Returns a copy, which stays valid after later changes; the pointer from find() may dangle
    // after set() or remove().
    const Value *value = find(key);
    return value ? *value : Value();
}

QString Document::text(const QString &key) const
{
    return get(key).as_text();
}

const Value *Document::find(const QString &key) const
{
    const auto it = std::find(keys_.begin(), keys_.end(), key);
    return it == keys_.end() ? nullptr : &values_[std::size_t(it - keys_.begin())];
}

Document &Document::set(const QString &key, Value value)
{
    const auto it = std::find(keys_.begin(), keys_.end(), key);
    if (it == keys_.end()) {
        keys_.push_back(key);
        values_.push_back(std::move(value));
    } else {
        values_[std::size_t(it - keys_.begin())] = std::move(value);
    }
    return *this;
}

bool Document::remove(const QString &key)
{
    const auto it = std::find(keys_.begin(), keys_.end(), key);
    if (it == keys_.end())
        return false;
    // The value goes first because its offset is computed from the key iterator, which erasing the
    // key invalidates.
    values_.erase(values_.begin() + (it - keys_.begin()));
    keys_.erase(it);
    return true;
}

bool operator==(const Document &a, const Document &b)
{
    // Order counts: {a, b} differs from {b, a}. So does the stored type: an Int32 1 is not equal
    // to an Int64 1.
    return a.keys_ == b.keys_ && a.values_ == b.values_;
}

Array::Array(std::initializer_list<Value> items)
    : items_(items)
{}

Array Array::from_strings(const QStringList &items)
{
    Array array;
    array.items_.reserve(std::size_t(items.size()));
    for (const QString &item : items)
        array.items_.emplace_back(item);
    return array;
}

void Array::push_back(Value value)
{
    items_.push_back(std::move(value));
}

QStringList Array::to_strings() const
{
    QStringList out;
    // Skipped elements leave no gap, so positions in the result need not match those in the array.
    for (const Value &item : items_)
        if (item.is_text())
            out << item.as_text();
    return out;
}

bool operator==(const Array &a, const Array &b)
{
    return a.items_ == b.items_;
}

Value::Value(const std::optional<ObjectId> &v)
{
    // Without an identifier, data_ keeps its default, the first alternative, Null.
    if (v)
        data_ = *v;
}

Value::Value(const std::optional<Date> &v)
{
    if (v)
        data_ = v->to_datetime();
}

bool Value::is_number() const
{
    const Type t = type();
    return t == Type::Int32 || t == Type::Int64 || t == Type::Double;
}

bool Value::as_bool() const
{
    const bool *v = std::get_if<bool>(&data_);
    return v && *v;
}

std::int64_t Value::as_int64() const
{
    if (const auto *v = std::get_if<std::int32_t>(&data_))
        return *v;
    if (const auto *v = std::get_if<std::int64_t>(&data_))
        return *v;
    if (const auto *v = std::get_if<double>(&data_)) {
        // Out-of-range doubles would make the conversion undefined.
        constexpr double LIMIT = 9223372036854775807.0;
        // As a double, LIMIT rounds up to 2^63, one past the largest int64, hence >=. The lower
        // bound -2^63 is exact and still converts.
        if (!std::isfinite(*v) || *v >= LIMIT || *v < -LIMIT)
            return 0;
        return static_cast<std::int64_t>(*v);
    }
    return 0;
}

double Value::as_double() const
{
    if (const auto *v = std::get_if<double>(&data_))
        return *v;
    // Integers beyond 2^53 may be rounded here.
    return static_cast<double>(as_int64());
}

QString Value::as_text() const
{
    const auto *v = std::get_if<QString>(&data_);
    return v ? *v : QString();
}

std::optional<ObjectId> Value::as_object_id() const
{
    if (const auto *v = std::get_if<ObjectId>(&data_))
        return *v;
    return std::nullopt;
}

std::optional<DateTime> Value::as_datetime() const
{
    if (const auto *v = std::get_if<DateTime>(&data_))
        return *v;
    return std::nullopt;
}

std::optional<Date> Value::as_date() const
{
    if (const auto time = as_datetime())
        return Date::from_datetime(*time);
    return std::nullopt;
}

const Document &Value::as_document() const &
{
    // One shared static, so the reference returned on a mismatch never points to a local.
    static const Document EMPTY;
    const auto *v = std::get_if<Document>(&data_);
    return v ? *v : EMPTY;
}

const Array &Value::as_array() const &
{
    static const Array EMPTY;
    const auto *v = std::get_if<Array>(&data_);
    return v ? *v : EMPTY;
}

Document Value::as_document() &&
{
    // The value is expiring, so its contents are moved out rather than copied.
    auto *v = std::get_if<Document>(&data_);
    return v ? std::move(*v) : Document();
}

Array Value::as_array() &&
{
    auto *v = std::get_if<Array>(&data_);
    return v ? std::move(*v) : Array();
}

bool Value::truthy() const
{
    switch (type()) {
    case Type::Null:
        return false;
    case Type::Bool:
        return as_bool();
    case Type::Int32:
    case Type::Int64:
        return as_int64() != 0;
    case Type::Double:
        // NaN compares unequal to zero and therefore counts as true.
        return as_double() != 0.0;
    case Type::Text:
        return !std::get<QString>(data_).isEmpty();
    case Type::ObjectId:
    case Type::DateTime:
        return true;
    case Type::Document:
        return !std::get<Document>(data_).empty();
    case Type::Array:
        return !std::get<Array>(data_).empty();
    }
    return false;
}

} // namespace vantora::store
