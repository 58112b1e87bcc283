/*
 * Checks password hashing and verification on bcrypt texts. One test makes its own hashes and
 * verifies them, the next verifies fixed vectors, and the last two cover bcrypt's length limit and
 * stored texts that aren't valid hashes. The valid fixed hashes use cost 4 to 6, which keeps them
 * quick to verify, while new hashes must use cost 12; each step in cost doubles the work.
 */
#include "utils/security.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

TEST(SecurityTest, HashesAreFreshlySaltedCost12AndVerifyOnlyTheirPassword)
{
    const QString first = hash_password(u"Mật khẩu 1"_s);
    const QString second = hash_password(u"Mật khẩu 1"_s);
    // The 53 characters are 22 of salt and 31 of digest. Anchoring makes the whole text match, so
    // its length is 7 + 53 = 60.
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(u"\\$2b\\$12\\$[./A-Za-z0-9]{53}"_s));
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
    // Equal passwords give different texts because each has its own salt, so verification has to
    // take the salt from the stored text.
    EXPECT_NE(first, second);
    EXPECT_TRUE(verify_password(u"Mật khẩu 1"_s, first));
    EXPECT_TRUE(verify_password(u"Mật khẩu 1"_s, second));
    EXPECT_FALSE(verify_password(u"Mật khẩu 2"_s, first));
}

// The password bytes are UTF-8 and the hash is ASCII, which is why the test decodes the two
// differently.
struct Vector
{
    const char *password;
    const char *hash;
};

// Published vectors of other bcrypt implementations (jBCrypt, OpenBSD, Openwall), plus one
// with a Vietnamese password.
const Vector KNOWN_VECTORS[] = {
    {"", "$2a$06$DCq7YPn5Rq63x1Lad4cll.TV4S6ytwfsfvkgY8jIucDrjc8deX1s."},
    {"a", "$2a$06$m0CrhHm10qJ3lXRY.5zDGO3rS2KdeeWLuGmsfGlMfOxih58VYVfxe"},
    {"abc", "$2a$06$If6bvum7DFjUnE9p2uDeDu0YHzrHM6tf.iqN8.yx.jNN1ILEf7h0i"},
    {"abcdefghijklmnopqrstuvwxyz", "$2a$06$.rCVZVOThsIa97pEDOxvGuRRgzG64bvtJ0938xuqzv18d3ZpQhstC"},
    {"~!@#$%^&*()      ~!@#$%^&*()PNBFRD",
     "$2a$06$fPIsBO8qRqkjj273rfaOI.HtSV9jLDpTbZn782DC6/t7qT67P6FfO"},
    {"U*U", "$2a$05$CCCCCCCCCCCCCCCCCCCCC.E5YPO9kmyuRGyh0XouQYb4YMJKvyOeW"},
    {"Mật khẩu 123", "$2b$05$0123456789ABCDEFGHIJKuTAXq4rzPJpPEdqoR1f2LXaD0Or.hlfa"},
};

TEST(SecurityTest, VerifiesHashesOfOtherImplementationsInEveryVariant)
{
    for (const Vector &v : KNOWN_VECTORS) {
        const QString password = QString::fromUtf8(v.password);
        const QString hash = QString::fromLatin1(v.hash);
        for (const QString &marker : {u"$2a$"_s, u"$2b$"_s, u"$2y$"_s}) {
            // The marker is 4 characters long, so mid(4) keeps the cost, salt and digest and only
            // the variant letter changes.
            const QString variant = marker + hash.mid(4);
            EXPECT_TRUE(verify_password(password, variant)) << variant.toStdString();
            // The passwords above are far shorter than 72 bytes, so the added letter takes part in
            // the hash and must make it differ.
            EXPECT_FALSE(verify_password(password + u"x"_s, variant)) << variant.toStdString();
        }
    }
}

TEST(SecurityTest, OnlyTheFirst72BytesCount)
{
    const QString hash = u"$2b$04$abcdefghijklmnopqrstuuBzzIgyKkz7xMWYSzkIjUSnxEQFQ0WNe"_s;
    const QString seventy_two(72, u'a');
    EXPECT_TRUE(verify_password(seventy_two, hash));
    // bcrypt reads at most 72 bytes of the password. The tail falls on bytes 73 to 76 and is
    // ignored, whereas 71 letters make a different key.
    EXPECT_TRUE(verify_password(seventy_two + u"tail"_s, hash));
    EXPECT_FALSE(verify_password(QString(71, u'a'), hash));
}

TEST(SecurityTest, MalformedStoredTextsAreFalse)
{
    const QString good = u"$2a$06$If6bvum7DFjUnE9p2uDeDu0YHzrHM6tf.iqN8.yx.jNN1ILEf7h0i"_s;
    // The texts differ from a valid hash in variant, cost, length, alphabet or scheme. The one
    // with the single-digit cost has an extra letter at its end to stay at 60 characters, so
    // length can't be what refuses it. The one ending in an accented letter has 59 characters but
    // 60 bytes in UTF-8.
    const QString malformed[] = {
        QString(),
        u""_s,
        u"abc"_s,
        u"abFZSxKKdq5s6"_s, // what libxcrypt itself makes of "abc" as old DES
        u"$2x$06$If6bvum7DFjUnE9p2uDeDu0YHzrHM6tf.iqN8.yx.jNN1ILEf7h0i"_s,
        u"$2a$6$If6bvum7DFjUnE9p2uDeDu0YHzrHM6tf.iqN8.yx.jNN1ILEf7h0ii"_s,
        u"$2a$03$If6bvum7DFjUnE9p2uDeDu0YHzrHM6tf.iqN8.yx.jNN1ILEf7h0i"_s,
        u"$2a$32$If6bvum7DFjUnE9p2uDeDu0YHzrHM6tf.iqN8.yx.jNN1ILEf7h0i"_s,
        good.left(59),
        good + u"."_s,
        u"$2a$06$If6bvum7DFjUnE9p2uDeDu0YHzrHM6tf.iqN8.yx.jNN1ILEf7h0!"_s,
        u"$2a$06$If6bvum7DFjUnE9p2uDeDu0YHzrHM6tf.iqN8.yx.jNN1ILEf7hâ"_s,
        u"$2a$06$If6bvum7DFjUnE9p2uDeDu"_s,
        u"$1$abcdefgh$abcdefghijklmnopqrstuv"_s,
    };
    for (const QString &stored : malformed)
        EXPECT_FALSE(verify_password(u"abc"_s, stored)) << stored.toStdString();
    // Shows that the refusals come from the altered texts, since this password does match the
    // intact hash.
    EXPECT_TRUE(verify_password(u"abc"_s, good));
}

} // namespace
} // namespace vantora
