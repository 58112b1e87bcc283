#include "store/document.h"

#include <gtest/gtest.h>

#include <limits>

namespace vantora::store {
namespace {

TEST(DocumentTest, KeepsKeysInTheOrderFirstWritten)
{
    Document doc{{QStringLiteral("b"), 1}, {QStringLiteral("a"), 2}};
    doc.set(QStringLiteral("c"), 3);
    doc.set(QStringLiteral("b"), QStringLiteral("again"));
    EXPECT_EQ(doc.keys(), (std::vector<QString>{QStringLiteral("b"), QStringLiteral("a"),
                                                QStringLiteral("c")}));
    EXPECT_EQ(doc.get(QStringLiteral("b")), Value(QStringLiteral("again")));
    EXPECT_EQ(doc.size(), 3u);
}

TEST(DocumentTest, RemoveContainsAndMissingKeys)
{
    Document doc{{QStringLiteral("a"), 1}, {QStringLiteral("b"), Null{}}};
    EXPECT_TRUE(doc.contains(QStringLiteral("b")));
    EXPECT_TRUE(doc.get(QStringLiteral("missing")).is_null());
    EXPECT_EQ(doc.find(QStringLiteral("missing")), nullptr);
    EXPECT_TRUE(doc.remove(QStringLiteral("a")));
    EXPECT_FALSE(doc.remove(QStringLiteral("a")));
    EXPECT_FALSE(doc.contains(QStringLiteral("a")));
    EXPECT_EQ(doc.key_at(0), QStringLiteral("b"));
    // The same pairs in another order are another document.
    EXPECT_NE((Document{{QStringLiteral("x"), 1}, {QStringLiteral("y"), 2}}),
              (Document{{QStringLiteral("y"), 2}, {QStringLiteral("x"), 1}}));
}

TEST(ValueTest, IntegersTakeTheSmallestFittingWidth)
{
    EXPECT_EQ(Value(7).type(), Value::Type::Int32);
    EXPECT_EQ(Value(std::int16_t(7)).type(), Value::Type::Int32);
    EXPECT_EQ(Value(std::int64_t(7)).type(), Value::Type::Int64);
    EXPECT_EQ(Value(7u).type(), Value::Type::Int64);
    EXPECT_EQ(Value(true).type(), Value::Type::Bool);
    EXPECT_EQ(Value(std::optional<ObjectId>()).type(), Value::Type::Null);
    EXPECT_EQ(Value(std::optional<ObjectId>(ObjectId())).type(), Value::Type::ObjectId);
}

TEST(ValueTest, ReadersGiveNeutralValuesForOtherTypes)
{
    const Value text(QStringLiteral("12"));
    EXPECT_EQ(text.as_int64(), 0);
    EXPECT_FALSE(text.as_bool());
    EXPECT_FALSE(text.as_object_id());
    EXPECT_TRUE(text.as_document().empty());
    EXPECT_TRUE(Value(5).as_text().isEmpty());
    EXPECT_EQ(Value(2.9).as_int64(), 2);
    EXPECT_EQ(Value(std::numeric_limits<double>::infinity()).as_int64(), 0);
    EXPECT_EQ(Value(1e300).as_int64(), 0);
    EXPECT_DOUBLE_EQ(Value(std::int64_t(3)).as_double(), 3.0);
    EXPECT_EQ((Array{QStringLiteral("a"), 1, QStringLiteral("b")}).to_strings(),
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(ValueTest, ChainedReadersOnTemporariesStayValid)
{
    const Document reply{
        {QStringLiteral("cursor"),
         Document{{QStringLiteral("firstBatch"),
                   Array{Document{{QStringLiteral("name"), QStringLiteral("a")}},
                         Document{{QStringLiteral("name"), QStringLiteral("b")}}}}}}};
    QStringList names;
    for (const Value &item : reply.get(QStringLiteral("cursor"))
                                 .as_document()
                                 .get(QStringLiteral("firstBatch"))
                                 .as_array())
        names << item.as_document().get(QStringLiteral("name")).as_text();
    EXPECT_EQ(names, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(ValueTest, Truthiness)
{
    const std::pair<Value, bool> cases[] = {
        {Null{}, false},     {false, false},
        {true, true},        {0, false},
        {1, true},           {std::int64_t(0), false},
        {0.0, false},        {0.5, true},
        {QString(), false},  {QStringLiteral("false"), true},
        {Document{}, false}, {Document{{QStringLiteral("a"), Null{}}}, true},
        {Array{}, false},    {Array{0}, true},
        {ObjectId(), true},  {DateTime(0), true},
    };
    for (const auto &[value, expected] : cases)
        EXPECT_EQ(value.truthy(), expected) << int(value.type());
}

TEST(DateTimeTest, ConvertsToUtcMilliseconds)
{
    const QDateTime utc(QDate(2024, 3, 1), QTime(8, 30, 15, 123), Qt::UTC);
    const DateTime time = DateTime::from_qdatetime(utc);
    EXPECT_EQ(time.millis(), utc.toMSecsSinceEpoch());
    EXPECT_EQ(time.to_qdatetime(), utc);
    EXPECT_EQ(time.to_qdatetime().timeSpec(), Qt::UTC);
    // A time with an offset is the same instant in UTC.
    const QDateTime offset(QDate(2024, 3, 1), QTime(15, 30, 15, 123), Qt::OffsetFromUTC, 7 * 3600);
    EXPECT_EQ(DateTime::from_qdatetime(offset), time);
}

} // namespace
} // namespace vantora::store
