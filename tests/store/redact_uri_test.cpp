#include "store/client.h"

#include <gtest/gtest.h>

namespace vantora::store {
namespace {

TEST(RedactUriTest, HidesPasswordsOfConnectionStringsInsideText)
{
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u"mongodb://admin:s3cret@db.example.com:27017/vantora?ssl=true",
         u"mongodb://admin:***@db.example.com:27017/vantora?ssl=true"},
        {u"mongodb+srv://admin:s3cret@cluster0.example.net/vantora",
         u"mongodb+srv://admin:***@cluster0.example.net/vantora"},
        {u"failed for 'mongodb://u:p%40ss@h1,h2/db' and mongodb://v:q@h3",
         u"failed for 'mongodb://u:***@h1,h2/db' and mongodb://v:***@h3"},
        // Unescaped '@', ':' and '/' in a password are hidden too.
        {u"mongodb://u:a@b:c/d@host/db", u"mongodb://u:***@host/db"},
        {u"mongodb://:onlypass@host", u"mongodb://:***@host"},
        {u"mongodb://user@host/db", u"mongodb://user@host/db"},
        {u"mongodb://host:27017/db", u"mongodb://host:27017/db"},
        {u"no connection string here: a:b@c", u"no connection string here: a:b@c"},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(redact_uri(QString::fromUtf16(text)), QString::fromUtf16(expected));
}

} // namespace
} // namespace vantora::store
