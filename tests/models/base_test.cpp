/*
 * Checks the helpers that read identifiers, stamp new documents with their times and center, and
 * turn stored values into text. Identifiers are generated afresh where their digits don't matter,
 * while times come from one fixed UTC value so that the expected text can be written out. One test
 * replaces the shared clock and has to clear it again before it ends.
 */
#include "models/base.h"

#include "utils/clock.h"

#include <gtest/gtest.h>

namespace vantora::models {
namespace {

using store::Array;
using store::DateTime;
using store::Document;
using store::ObjectId;
using store::Value;

// The 60 milliseconds are there to show the fraction padded to six digits, as .060000.
const QDateTime FIXED_TIME(QDate(2025, 1, 2), QTime(3, 4, 5, 60), Qt::UTC);

TEST(ToObjectIdTest, ParsesOnlyTwentyFourHexDigits)
{
    const ObjectId id = new_id();
    EXPECT_EQ(to_object_id(id.to_hex()), id);
    EXPECT_EQ(to_object_id(id.to_hex().toUpper()), id);
    EXPECT_EQ(to_object_id(QStringLiteral("65A1B2C3D4E5F60718293A4B"))->to_hex(),
              QStringLiteral("65a1b2c3d4e5f60718293a4b"));
    // Near misses: empty, 23 digits, 24 characters with a "z" at the end, far too short, and a
    // valid identifier after a blank, which must not be trimmed away.
    for (const QString &text : {QString(), QStringLiteral("65a1b2c3d4e5f60718293a4"),
                                QStringLiteral("65a1b2c3d4e5f60718293a4z"), QStringLiteral("abc"),
                                QStringLiteral(" 65a1b2c3d4e5f60718293a4b")})
        EXPECT_FALSE(to_object_id(text)) << text.toStdString();
}

TEST(ToObjectIdTest, ValuesOfEveryKind)
{
    const ObjectId id = new_id();
    EXPECT_EQ(to_object_id(Value(id)), id);
    EXPECT_EQ(to_object_id(Value(id.to_hex())), id);
    EXPECT_FALSE(to_object_id(Value()));
    EXPECT_FALSE(to_object_id(Value(42)));
    EXPECT_FALSE(to_object_id(Value(Document{})));
}

TEST(BaseFieldsTest, OneClockReadingAndCenterOnlyWhenGiven)
{
    int readings = 0;
    // Counts the calls, because two separate readings could give a new document two different
    // times. A single reading makes created_at and updated_at equal.
    clock::set_clock_for_tests([&] {
        ++readings;
        return FIXED_TIME;
    });
    const Document plain = base_fields();
    EXPECT_EQ(readings, 1);
    EXPECT_EQ(plain.keys(),
              (std::vector<QString>{QStringLiteral("created_at"), QStringLiteral("updated_at")}));
    EXPECT_EQ(plain.get(QStringLiteral("created_at")), Value(DateTime::from_qdatetime(FIXED_TIME)));
    EXPECT_EQ(plain.get(QStringLiteral("updated_at")), plain.get(QStringLiteral("created_at")));

    const ObjectId center = new_id();
    EXPECT_EQ(base_fields(center.to_hex()).get(QStringLiteral("center_id")), Value(center));
    // An unreadable center identifier still adds the key, with null as its value, whereas leaving
    // the argument out adds no key at all.
    const Document bad = base_fields(QStringLiteral("abc"));
    ASSERT_TRUE(bad.contains(QStringLiteral("center_id")));
    EXPECT_TRUE(bad.get(QStringLiteral("center_id")).is_null());
    // The replacement clock refers to the local counter, so it must not outlive this test.
    clock::set_clock_for_tests({});
}

TEST(IsoTextTest, SecondsAndSixDigitFractionOnlyWhenNotZero)
{
    EXPECT_EQ(iso_text(DateTime::from_qdatetime(FIXED_TIME)),
              QStringLiteral("2025-01-02T03:04:05.060000"));
    EXPECT_EQ(iso_text(DateTime::from_qdatetime(
                  QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59), Qt::UTC))),
              QStringLiteral("1999-12-31T23:59:59"));
}

TEST(SerializeDocTest, IdentifiersAndTimesBecomeText)
{
    const ObjectId a = new_id();
    const ObjectId b = new_id();
    const DateTime t = DateTime::from_qdatetime(FIXED_TIME);
    // Covers identifiers and times at the top level, in a nested document, directly in a list and
    // in a document within a list. Null and numbers have to come through unchanged.
    const Document doc{
        {QStringLiteral("_id"), a},
        {QStringLiteral("none"), store::Null{}},
        {QStringLiteral("n"), 3},
        {QStringLiteral("when"), t},
        {QStringLiteral("nested"), Document{{QStringLiteral("ref"), b}, {QStringLiteral("at"), t}}},
        {QStringLiteral("ids"), Array{a, b}},
        {QStringLiteral("mixed"), Array{Document{{QStringLiteral("ref"), a}}, t, 1, Array{b}}},
    };
    const QString time_text = QStringLiteral("2025-01-02T03:04:05.060000");
    const Document expected{
        {QStringLiteral("_id"), a.to_hex()},
        {QStringLiteral("none"), store::Null{}},
        {QStringLiteral("n"), 3},
        {QStringLiteral("when"), time_text},
        {QStringLiteral("nested"),
         Document{{QStringLiteral("ref"), b.to_hex()}, {QStringLiteral("at"), time_text}}},
        {QStringLiteral("ids"), Array{a.to_hex(), b.to_hex()}},
        // A list inside a list is left as it is.
        {QStringLiteral("mixed"),
         Array{Document{{QStringLiteral("ref"), a.to_hex()}}, time_text, 1, Array{b}}},
    };
    EXPECT_EQ(serialize_doc(doc), expected);
}

} // namespace
} // namespace vantora::models
