#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>

namespace vantora::store {

// A 12-byte MongoDB object identifier.
class ObjectId
{
public:
    using Bytes = std::array<std::uint8_t, 12>;

    ObjectId() = default; // all zero
    explicit ObjectId(const Bytes &bytes) : bytes_(bytes) {}

    // A fresh identifier from the driver's generator (time, process-random value, counter).
    static ObjectId generate();
    // 24 hexadecimal digits in either case; anything else gives nullopt.
    static std::optional<ObjectId> from_hex(QStringView text);

    QString to_hex() const; // lower case
    const Bytes &bytes() const { return bytes_; }

    friend bool operator==(const ObjectId &, const ObjectId &) = default;
    friend auto operator<=>(const ObjectId &, const ObjectId &) = default;

private:
    Bytes bytes_{};
};

} // namespace vantora::store
