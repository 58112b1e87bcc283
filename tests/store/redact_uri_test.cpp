#include "store/client.h"
#include "store/uri.h"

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

// The driver reads the user information up to the first '@' and takes the rest of the password
// for a host, which its messages then name without any "mongodb://" around it.
TEST(RedactUriTest, HidesTheUserInformationOfAClientsConnectionStringAnywhere)
{
    const Client client(QStringLiteral("mongodb://admin:first@Passw0rd9@127.0.0.1/vantora"));
    const Client escaped(QStringLiteral("mongodb://admin:S%40fe%2FWord7@127.0.0.1/vantora"));
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u"Failed to resolve 'Passw0rd9@127.0.0.1'", u"Failed to resolve '***@127.0.0.1'"},
        {u"user admin:first@Passw0rd9 refused", u"user *** refused"},
        {u"password first@Passw0rd9", u"password ***"},
        {u"Authentication failed for S@fe/Word7", u"Authentication failed for ***"},
        {u"raw S%40fe%2FWord7", u"raw ***"},
        {u"admin logged in at 127.0.0.1", u"admin logged in at 127.0.0.1"},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(redact_uri(QString::fromUtf16(text)), QString::fromUtf16(expected));
}

// A '?' before the '@' once cut the user information short, so only its first piece was known.
TEST(RedactUriTest, HidesPiecesAfterAQuestionMarkInThePasswordWhateverTheirCase)
{
    const Client client(
        QStringLiteral("mongodb://vantora:Alpha7xq?Bravo8yr@Charl9zs@127.0.0.1/vantora"));
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u"Failed to resolve 'charl9zs@127.0.0.1'", u"Failed to resolve '***@127.0.0.1'"},
        {u"Failed to resolve 'CHARL9ZS'", u"Failed to resolve '***'"},
        {u"user vantora:Alpha7xq?Bravo8yr@Charl9zs", u"user ***"},
        {u"options bravo8yr@charl9zs", u"options ***@***"},
        {u"alpha7xq", u"***"},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(redact_uri(QString::fromUtf16(text)), QString::fromUtf16(expected));
}

TEST(UriTest, FindsAnUnescapedAtInTheUserInformation)
{
    const std::pair<const char16_t *, bool> cases[] = {
        {u"mongodb://u:p@ss@h:27017/db", true},
        {u"mongodb+srv://u:a@b@cluster0.example.net/db", true},
        {u"mongodb://u@x:p@h1,h2/db?replicaSet=rs0", true},
        {u"mongodb://u:p%40ss@h/db", false},
        {u"mongodb://u:p@h/db", false},
        {u"mongodb://h/db", false},
        {u"mongodb://u:p@h/db?authMechanismProperties=SERVICE_NAME:a@b", false},
        {u"mongodb://vantora:Alpha7xq?Bravo8yr@Charl9zs@host/db", true},
        {u"mongodb://u:p?q@h/db", false},
        {u"mongodb://u:p?q@h/db?appName=a@b", false},
        {u"mongodb://u:p?q@r@h/db?appName=x", true},
        {u"mongodb://h/db?appName=a@b", false},
        {u"not a connection string @ all", false},
    };
    for (const auto &[uri, expected] : cases)
        EXPECT_EQ(has_unescaped_at_in_userinfo(QString::fromUtf16(uri)), expected)
            << QString::fromUtf16(uri).toStdString();
}

} // namespace
} // namespace vantora::store
