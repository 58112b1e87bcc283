/*
 * Creates object identifiers and converts them to and from hexadecimal text. Both directions put
 * the high half of each byte first, so to_hex() output parses back to the same identifier.
 */
#include "store/object_id.h"

#include <bson/bson.h>

#include <cstring>

namespace vantora::store {

namespace {
// Gives 0 to 15, or -1 for a non-digit, which from_hex() must test before combining halves.
int hex_digit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}
} // namespace

ObjectId ObjectId::generate()
{
    bson_oid_t oid;
    bson_oid_init(&oid, nullptr);
    Bytes bytes;
    std::memcpy(bytes.data(), oid.bytes, bytes.size());
    return ObjectId(bytes);
}

std::optional<ObjectId> ObjectId::from_hex(QStringView text)
{
    Bytes bytes;
    // The exact length check also keeps the paired indexing below in range.
    if (text.size() != qsizetype(2 * bytes.size()))
        return std::nullopt;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = hex_digit(text[2 * i]);
        const int low = hex_digit(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // "a7" gives 10 * 16 + 7 = 167; to_hex() splits 167 back into 10 and 7.
        bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return ObjectId(bytes);
}

QString ObjectId::to_hex() const
{
    static constexpr char DIGITS[] = "0123456789abcdef";
    QString text(qsizetype(2 * bytes_.size()), Qt::Uninitialized);
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        text[2 * i] = QLatin1Char(DIGITS[bytes_[i] >> 4]);
        text[2 * i + 1] = QLatin1Char(DIGITS[bytes_[i] & 0x0f]);
    }
    return text;
}

} // namespace vantora::store
