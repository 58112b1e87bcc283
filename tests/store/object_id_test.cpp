#include "store/object_id.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace vantora::store {
namespace {

TEST(ObjectIdTest, HexRoundTripIsLowerCase)
{
    const auto id = ObjectId::from_hex(u"65A1B2C3D4E5F60718293A4B");
    ASSERT_TRUE(id);
    EXPECT_EQ(id->to_hex(), QStringLiteral("65a1b2c3d4e5f60718293a4b"));
    EXPECT_EQ(ObjectId::from_hex(id->to_hex()), id);
    EXPECT_EQ(id->bytes()[0], 0x65);
    EXPECT_EQ(id->bytes()[11], 0x4b);
}

TEST(ObjectIdTest, RejectsAnythingButTwentyFourHexDigits)
{
    for (const char16_t *text :
         {u"", u"65a1b2c3d4e5f60718293a4", u"65a1b2c3d4e5f60718293a4b0",
          u"65a1b2c3d4e5f60718293a4g", u" 65a1b2c3d4e5f60718293a4", u"65a1b2c3d4e5f6071829３a4b"})
        EXPECT_FALSE(ObjectId::from_hex(QStringView(text)))
            << QString::fromUtf16(text).toStdString();
}

TEST(ObjectIdTest, GeneratedIdentifiersDifferAndCarryTheTime)
{
    const ObjectId a = ObjectId::generate();
    const ObjectId b = ObjectId::generate();
    EXPECT_NE(a, b);
    const auto &bytes = a.bytes();
    const qint64 seconds = (qint64(bytes[0]) << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3];
    EXPECT_NEAR(double(seconds), double(QDateTime::currentSecsSinceEpoch()), 60.0);
}

} // namespace
} // namespace vantora::store
