#pragma once

#include "store/date.h"
#include "store/date_time.h"
#include "store/object_id.h"

#include <QString>
#include <QStringList>

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace vantora::store {

// Value, Document and Array refer to each other, so they share this header.
class Value;

// An ordered list of key/value pairs; keys keep the order in which they were first written.
class Document
{
public:
    Document() = default;
    Document(std::initializer_list<std::pair<QString, Value>> fields);

    bool contains(const QString &key) const;
    // The value of the key, or a null value when the key is missing.
    Value get(const QString &key) const;
    // The text stored under the key; empty when missing or not a text.
    QString text(const QString &key) const;
    // Pointer to the stored value, or nullptr when missing.
    const Value *find(const QString &key) const;
    // Replaces the value in place when the key exists, else appends it.
    Document &set(const QString &key, Value value);
    bool remove(const QString &key);

    std::size_t size() const { return keys_.size(); }
    bool empty() const { return keys_.empty(); }
    const QString &key_at(std::size_t index) const { return keys_[index]; }
    const Value &value_at(std::size_t index) const;
    const std::vector<QString> &keys() const { return keys_; }

    friend bool operator==(const Document &, const Document &);

private:
    std::vector<QString> keys_;
    std::vector<Value> values_;
};

class Array
{
public:
    Array() = default;
    Array(std::initializer_list<Value> items);
    static Array from_strings(const QStringList &items);

    void push_back(Value value);
    std::size_t size() const;
    bool empty() const;
    const Value &at(std::size_t index) const;
    std::vector<Value>::const_iterator begin() const;
    std::vector<Value>::const_iterator end() const;
    // The text elements, in order; other elements are skipped.
    QStringList to_strings() const;

    friend bool operator==(const Array &, const Array &);

private:
    std::vector<Value> items_;
};

struct Null
{
    friend bool operator==(Null, Null) { return true; }
};

class Value
{
public:
    enum class Type { Null, Bool, Int32, Int64, Double, Text, ObjectId, DateTime, Document, Array };

    Value() = default;
    Value(Null) {}
    Value(bool v)
        : data_(v)
    {}
    // Any integer: 32-bit when it fits the type, else 64-bit (so int, long and qint64 all work).
    template <std::integral T>
    requires(!std::same_as<T, bool>) Value(T v)
    {
        if constexpr (sizeof(T) < 4 || (sizeof(T) == 4 && std::is_signed_v<T>))
            data_ = static_cast<std::int32_t>(v);
        else
            data_ = static_cast<std::int64_t>(v);
    }
    Value(double v)
        : data_(v)
    {}
    Value(QString v)
        : data_(std::move(v))
    {}
    Value(ObjectId v)
        : data_(v)
    {}
    Value(DateTime v)
        : data_(v)
    {}
    // A calendar day is stored as its UTC midnight; an absent one as null.
    Value(const Date &v)
        : data_(v.to_datetime())
    {}
    Value(const std::optional<Date> &v);
    Value(Document v)
        : data_(std::move(v))
    {}
    Value(Array v)
        : data_(std::move(v))
    {}
    // An absent identifier is stored as null.
    Value(const std::optional<ObjectId> &v);
    // Guards against a pointer silently becoming a bool.
    Value(const char *) = delete;

    Type type() const { return static_cast<Type>(data_.index()); }
    bool is_null() const { return type() == Type::Null; }
    bool is_text() const { return type() == Type::Text; }
    bool is_number() const;

    bool as_bool() const;          // false unless a bool
    std::int64_t as_int64() const; // int32/int64/double (truncated), else 0
    double as_double() const;      // any number, else 0
    QString as_text() const;       // the text, else empty
    std::optional<ObjectId> as_object_id() const;
    std::optional<DateTime> as_datetime() const;
    std::optional<Date> as_date() const; // the UTC calendar day of a stored date-time
    const Document &as_document() const &; // an empty document unless a document
    const Array &as_array() const &;       // an empty array unless an array
    // On a temporary (doc.get(k).as_array()) these return values, so that nothing refers into
    // the temporary after the full expression, as in a range-for over such a chain.
    Document as_document() &&;
    Array as_array() &&;

    // Truthiness as a loosely typed reader would see it: null, false, 0, "" and empty
    // documents and arrays are false.
    bool truthy() const;

    friend bool operator==(const Value &, const Value &) = default;

private:
    std::variant<Null, bool, std::int32_t, std::int64_t, double, QString, ObjectId, DateTime,
                 Document, Array>
        data_;
};

// Defined once Value is complete: libstdc++'s vector needs the element type for these, and
// clang instantiates them where they are written.
inline const Value &Document::value_at(std::size_t index) const
{
    return values_[index];
}
inline std::size_t Array::size() const
{
    return items_.size();
}
inline bool Array::empty() const
{
    return items_.empty();
}
inline const Value &Array::at(std::size_t index) const
{
    return items_[index];
}
inline std::vector<Value>::const_iterator Array::begin() const
{
    return items_.begin();
}
inline std::vector<Value>::const_iterator Array::end() const
{
    return items_.end();
}

} // namespace vantora::store
