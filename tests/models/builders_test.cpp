/*
 * Checks the documents that the model builders produce for users, centers, files and audit
 * entries, down to the order of their keys, and then the status shown for a staff record. The
 * builder tests share a fixture that replaces the clock with one that moves on by a millisecond at
 * each reading. A stored time therefore tells which reading it came from, and whether two fields
 * share one reading. Several tests also tell a key that is absent from one that is present with
 * null, because the builders use both.
 */
#include "models/audit_log.h"
#include "models/base.h"
#include "models/center.h"
#include "models/file.h"
#include "models/staff_record.h"
#include "models/user.h"
#include "store/date.h"

#include "utils/clock.h"

#include <gtest/gtest.h>

namespace vantora::models {
namespace {

using store::Array;
using store::DateTime;
using store::Document;
using store::Null;
using store::Value;

// Turns the literals into the vector type that Document::keys() is compared with. The comparison
// covers order as well as names, so moving a field in a builder fails the test.
std::vector<QString> keys(std::initializer_list<const char16_t *> names)
{
    std::vector<QString> out;
    for (const char16_t *name : names)
        out.push_back(QString::fromUtf16(name));
    return out;
}

class BuildersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The counter goes up after each use: the first reading is time_ itself, the second is one
        // millisecond later. An extra clock call in a builder shifts the later times and shows up
        // as a failure.
        clock::set_clock_for_tests([this] { return time_.addMSecs(readings_++); });
    }
    // The installed lambda captures this, so it has to be replaced before the fixture is
    // destroyed.
    void TearDown() override { clock::set_clock_for_tests({}); }

    // The stored form of clock reading n, counted from 0. It does not touch the counter, so
    // expectations can call it freely.
    Value reading(int n) const { return DateTime::from_qdatetime(time_.addMSecs(n)); }

    const QDateTime time_{QDate(2025, 5, 6), QTime(7, 8, 9, 100), Qt::UTC};
    int readings_ = 0;
};

TEST_F(BuildersTest, UserDocumentInTableOrderWithNormalisedTexts)
{
    const QString center = new_id().to_hex();
    // The arguments carry spaces, a tab and the wide space U+3000 at their ends, so trimming has
    // to cover more than plain blanks.
    const Document doc = build_user_doc(QStringLiteral("  Admin.One\t"), QStringLiteral("$2b$hash"),
                                        QStringLiteral(" Nguyễn Văn A "), QStringLiteral("TEACHER"),
                                        center, QStringLiteral(" A@Example.com\u3000"),
                                        {QStringLiteral("files"), QStringLiteral("users")});
    EXPECT_EQ(doc.keys(),
              keys({u"created_at", u"updated_at", u"center_id", u"username", u"password_hash",
                    u"full_name", u"role", u"email", u"permissions", u"is_active", u"last_login"}));
    EXPECT_EQ(doc.get(QStringLiteral("created_at")), reading(0));
    // Both times equal reading 0, so the builder must read the clock once and use that value
    // twice; a second call would give reading(1).
    EXPECT_EQ(doc.get(QStringLiteral("updated_at")), reading(0));
    EXPECT_EQ(doc.get(QStringLiteral("center_id")), Value(to_object_id(center)));
    EXPECT_EQ(doc.get(QStringLiteral("username")), Value(QStringLiteral("admin.one")));
    EXPECT_EQ(doc.get(QStringLiteral("password_hash")), Value(QStringLiteral("$2b$hash")));
    EXPECT_EQ(doc.get(QStringLiteral("full_name")), Value(QStringLiteral("Nguyễn Văn A")));
    // The email is trimmed but keeps its capitals, unlike the username, which is also put in lower
    // case.
    EXPECT_EQ(doc.get(QStringLiteral("email")), Value(QStringLiteral("A@Example.com")));
    EXPECT_EQ(doc.get(QStringLiteral("permissions")),
              Value(Array{QStringLiteral("files"), QStringLiteral("users")}));
    EXPECT_EQ(doc.get(QStringLiteral("is_active")), Value(true));
    // Presence is checked apart from the value: a user who has not signed in still has the key,
    // holding null.
    ASSERT_TRUE(doc.contains(QStringLiteral("last_login")));
    EXPECT_TRUE(doc.get(QStringLiteral("last_login")).is_null());
}

TEST_F(BuildersTest, UserCenterIsAbsentWithoutIdAndNullForABadOne)
{
    const Document admin = build_user_doc(QStringLiteral("root"), QStringLiteral("h"),
                                          QStringLiteral("Root"), QStringLiteral("SUPER_ADMIN"));
    // Without a center id the key is left out altogether, while the missing email and permissions
    // are stored as an empty text and an empty array.
    EXPECT_FALSE(admin.contains(QStringLiteral("center_id")));
    EXPECT_EQ(admin.get(QStringLiteral("email")), Value(QString()));
    EXPECT_EQ(admin.get(QStringLiteral("permissions")), Value(Array{}));
    // "abc" is not a valid object id. The key is then kept with null, which differs from leaving
    // the id out.
    const Document bad =
        build_user_doc(QStringLiteral("u"), QStringLiteral("h"), QStringLiteral("U"),
                       QStringLiteral("TEACHER"), QStringLiteral("abc"));
    ASSERT_TRUE(bad.contains(QStringLiteral("center_id")));
    EXPECT_TRUE(bad.get(QStringLiteral("center_id")).is_null());
}

TEST_F(BuildersTest, CenterDocumentWithSubscription)
{
    // The bank text has a line break inside and spaces outside; trimming must take the outer ones
    // and keep the break. The code is trimmed and put in capitals.
    const Document doc = build_center_doc(QStringLiteral(" Trung tâm A "),
                                          QStringLiteral(" hn-01 "), QStringLiteral(" 1 Phố Huế "),
                                          {}, {}, {}, {}, {}, QStringLiteral(" VCB\n123 "));
    EXPECT_EQ(doc.keys(),
              keys({u"created_at", u"updated_at", u"name", u"code", u"logo_path", u"signature_path",
                    u"address", u"phone", u"email", u"website", u"representative", u"tax_code",
                    u"bank_info", u"report_info", u"is_locked", u"subscription"}));
    EXPECT_EQ(doc.get(QStringLiteral("name")), Value(QStringLiteral("Trung tâm A")));
    EXPECT_EQ(doc.get(QStringLiteral("code")), Value(QStringLiteral("HN-01")));
    EXPECT_EQ(doc.get(QStringLiteral("address")), Value(QStringLiteral("1 Phố Huế")));
    EXPECT_EQ(doc.get(QStringLiteral("phone")), Value(QString()));
    EXPECT_EQ(doc.get(QStringLiteral("logo_path")), Value(QString()));
    EXPECT_EQ(doc.get(QStringLiteral("bank_info")), Value(QStringLiteral("VCB\n123")));
    EXPECT_EQ(doc.get(QStringLiteral("is_locked")), Value(false));
    // The start date is reading 1, one millisecond after created_at, because the subscription
    // takes its own clock reading. No end date is stored as null.
    EXPECT_EQ(doc.get(QStringLiteral("subscription")),
              Value(Document{{QStringLiteral("plan"), QStringLiteral("basic")},
                             {QStringLiteral("start_date"), reading(1)},
                             {QStringLiteral("end_date"), Null{}},
                             {QStringLiteral("max_teachers"), 2},
                             {QStringLiteral("free_teachers"), 2},
                             {QStringLiteral("used_teachers"), 0}}));
}

TEST_F(BuildersTest, FileDocument)
{
    const QString center = new_id().to_hex();
    const QString related = new_id().to_hex();
    // 5 << 32 is 21,474,836,480, too large for 32 bits, so the size must stay a 64-bit number on
    // its whole way into the document.
    const Document doc = build_file_doc(center, QStringLiteral("/data/documents/x.pdf"),
                                        QStringLiteral(" Bài 1.pdf "), QStringLiteral("document"),
                                        std::int64_t(5) << 32, QStringLiteral("abc"),
                                        QStringLiteral("document"), related);
    EXPECT_EQ(doc.keys(), keys({u"created_at", u"updated_at", u"center_id", u"file_path",
                                u"file_name", u"file_type", u"file_size", u"upload_date",
                                u"uploaded_by", u"module", u"related_id"}));
    // Unlike the names of users and centers, a file name is stored exactly as given, outer spaces
    // included.
    EXPECT_EQ(doc.get(QStringLiteral("file_name")), Value(QStringLiteral(" Bài 1.pdf ")));
    EXPECT_EQ(doc.get(QStringLiteral("file_size")), Value(std::int64_t(5) << 32));
    EXPECT_EQ(doc.get(QStringLiteral("upload_date")), reading(1));
    // The uploader was passed as the malformed id "abc", which becomes null.
    EXPECT_TRUE(doc.get(QStringLiteral("uploaded_by")).is_null());
    EXPECT_EQ(doc.get(QStringLiteral("related_id")), Value(to_object_id(related)));

    // With both ids empty the two keys behave differently: related_id is dropped, uploaded_by
    // stays.
    const Document unrelated = build_file_doc(center, {}, {}, {}, 0, {}, {});
    EXPECT_FALSE(unrelated.contains(QStringLiteral("related_id")));
    EXPECT_TRUE(unrelated.contains(QStringLiteral("uploaded_by")));
}

TEST_F(BuildersTest, AuditDocument)
{
    const QString user = new_id().to_hex();
    const Document data{{QStringLiteral("username"), QStringLiteral("gv1")}};
    const Document doc = build_audit_doc(user, QStringLiteral("Quản trị"), QStringLiteral(" Tạo "),
                                         QStringLiteral("users"), data, QStringLiteral("abc"));
    EXPECT_EQ(doc.keys(), keys({u"user_id", u"user_name", u"action", u"module", u"data",
                                u"created_at", u"center_id"}));
    EXPECT_EQ(doc.get(QStringLiteral("user_id")), Value(to_object_id(user)));
    // The action text is kept untrimmed, so the log holds just what the caller passed.
    EXPECT_EQ(doc.get(QStringLiteral("action")), Value(QStringLiteral(" Tạo ")));
    EXPECT_EQ(doc.get(QStringLiteral("data")), Value(data));
    EXPECT_EQ(doc.get(QStringLiteral("created_at")), reading(0));
    EXPECT_TRUE(doc.get(QStringLiteral("center_id")).is_null());

    // An entry without a user or center still has user_id, as null, but no center_id. Missing data
    // becomes an empty document, and there is no updated_at key.
    const Document bare = build_audit_doc({}, {}, {}, QStringLiteral("auth"));
    EXPECT_TRUE(bare.get(QStringLiteral("user_id")).is_null());
    EXPECT_EQ(bare.get(QStringLiteral("data")), Value(Document{}));
    EXPECT_FALSE(bare.contains(QStringLiteral("center_id")));
    EXPECT_FALSE(bare.contains(QStringLiteral("updated_at")));
}

TEST(StaffRecordStatus, ARecordPastItsEndDayShowsLeft)
{
    const QDate today(2027, 1, 5);
    struct Case
    {
        QString status;
        std::optional<QDate> end;
        QString shown;
    };
    // The end day itself still counts as working: with today 5 January, an end on 5 January shows
    // working and one on 4 January shows left. A record already marked left stays so, even with
    // its end 30 days ahead.
    for (const Case &c : {Case{STAFF_WORKING, std::nullopt, STAFF_WORKING},
                          Case{STAFF_WORKING, today, STAFF_WORKING},
                          Case{STAFF_WORKING, today.addDays(-1), STAFF_LEFT},
                          Case{STAFF_LEFT, today.addDays(30), STAFF_LEFT}}) {
        store::Document record{{QStringLiteral("status"), c.status}};
        // Without an end the key is not set at all, so the first case covers a record that lacks
        // end_on.
        if (c.end)
            record.set(QStringLiteral("end_on"), store::Date(*c.end));
        EXPECT_EQ(shown_staff_status(record, today), c.shown) << c.status.toStdString();
    }
}

} // namespace
} // namespace vantora::models
