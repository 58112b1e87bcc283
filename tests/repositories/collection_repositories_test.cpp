/*
 * Runs the repositories for users, centers, files, settings, audit entries and login attempts
 * against a test database. Most tests insert documents made by the model builders, query them back
 * and compare the texts of one field, so that both the selection and the order are checked. A
 * fixture supplies two center ids, to show that data of one center stays out of the other's
 * results, and a clock that ticks once per reading. Where the number of round trips matters, the
 * command counter is reset just before the call and read just after it.
 */
#include "config/database.h"
#include "repositories/audit_log_repository.h"
#include "repositories/center_repository.h"
#include "repositories/file_repository.h"
#include "repositories/login_attempt_repository.h"
#include "repositories/settings_repository.h"
#include "repositories/user_repository.h"

#include "models/audit_log.h"
#include "models/base.h"
#include "models/center.h"
#include "models/file.h"
#include "models/user.h"
#include "store/command_counter.h"
#include "support/database_test.h"
#include "utils/clock.h"

#include <gtest/gtest.h>

namespace vantora {
namespace {

using store::Document;
using store::Value;

// Keeps the order of the documents, so comparing its result with a list checks sorting too.
QStringList texts(const std::vector<Document> &docs, const QString &key)
{
    QStringList out;
    for (const Document &doc : docs)
        out << doc.get(key).as_text();
    return out;
}

// Gives an empty text when there is no document, so a failed lookup shows as a mismatch instead of
// a crash. A document that is found must have an object id in _id, because the result is
// dereferenced unchecked.
QString id_of(const std::optional<Document> &doc)
{
    return doc ? doc->get(QStringLiteral("_id")).as_object_id()->to_hex() : QString();
}

class RepositoryTest : public testing::DatabaseTest
{
protected:
    // Clock readings one second apart, so "newest first" has a defined order.
    void SetUp() override
    {
        // The base class goes first because it prepares the database, and the repositories are
        // created last, once that is done.
        DatabaseTest::SetUp();
        clock::set_clock_for_tests([this] { return start_.addSecs(ticks_++); });
        repositories_.emplace();
    }

    // Returns the id of the new account. An empty center gives an account without the center_id
    // key, as for a system administrator.
    QString add_user(const QString &username, const QString &role, const QString &center,
                     const QString &full_name = QStringLiteral("Người dùng"))
    {
        return users().insert(
            models::build_user_doc(username, QStringLiteral("h"), full_name, role, center));
    }
    // The module defaults to "document" and no related id is set, so tests name these just where
    // they matter.
    QString add_file(const QString &center, const QString &name,
                     const QString &module = QStringLiteral("document"),
                     const QString &related = {})
    {
        return files().insert(models::build_file_doc(center, QStringLiteral("/d/") + name, name,
                                                     QStringLiteral("document"), 1, {}, module,
                                                     related));
    }

    const QDateTime start_{QDate(2025, 1, 1), QTime(8, 0), Qt::UTC};
    int ticks_ = 0;
    const QString center_ = models::new_id().to_hex();
    const QString other_center_ = models::new_id().to_hex();
    // Created once the test's database is configured.
    struct Repositories
    {
        UserRepository users;
        CenterRepository centers;
        FileRepository files;
        SettingsRepository settings;
        AuditLogRepository audit;
    };
    // Empty until SetUp fills it. The accessors below dereference it without a check, so they must
    // not be used before that, for instance in a member initialiser.
    std::optional<Repositories> repositories_;
    UserRepository &users() { return repositories_->users; }
    CenterRepository &centers() { return repositories_->centers; }
    FileRepository &files() { return repositories_->files; }
    SettingsRepository &settings_repo() { return repositories_->settings; }
    AuditLogRepository &audit() { return repositories_->audit; }
};

TEST_F(RepositoryTest, UsersOfACenterSortedByRoleThenName)
{
    // The accounts go in out of order, Bình before An and the teachers before the accountant, so
    // insertion order cannot pass for the expected sorting.
    add_user(QStringLiteral("t2"), QStringLiteral("TEACHER"), center_, QStringLiteral("Bình"));
    add_user(QStringLiteral("t1"), QStringLiteral("TEACHER"), center_, QStringLiteral("An"));
    add_user(QStringLiteral("s1"), QStringLiteral("STAFF"), center_, QStringLiteral("Zed"));
    add_user(QStringLiteral("c1"), QStringLiteral("CENTER_ADMIN"), center_, QStringLiteral("Quản"));
    add_user(QStringLiteral("a1"), QStringLiteral("ACCOUNTANT"), center_, QStringLiteral("Kế"));
    add_user(QStringLiteral("x1"), QStringLiteral("TEACHER"), other_center_);
    add_user(QStringLiteral("root"), QStringLiteral("SUPER_ADMIN"), {});

    // Roles sort by their text: ACCOUNTANT, CENTER_ADMIN, STAFF, TEACHER. Within TEACHER the full
    // name decides, so An (t1) comes before Bình (t2).
    EXPECT_EQ(texts(users().find_by_center(center_), QStringLiteral("username")),
              (QStringList{QStringLiteral("a1"), QStringLiteral("c1"), QStringLiteral("s1"),
                           QStringLiteral("t1"), QStringLiteral("t2")}));
    // The second argument lists roles to leave out, not roles to select.
    EXPECT_EQ(texts(users().find_by_center(
                        center_, {QStringLiteral("CENTER_ADMIN"), QStringLiteral("STAFF")}),
                    QStringLiteral("username")),
              (QStringList{QStringLiteral("a1"), QStringLiteral("t1"), QStringLiteral("t2")}));
    EXPECT_EQ(users().count_by_role(center_, QStringLiteral("TEACHER")), 2);
    EXPECT_EQ(users().find_center_admin(center_)->get(QStringLiteral("username")),
              Value(QStringLiteral("c1")));
    // The other center has a teacher but no administrator, so the lookup must come back empty.
    EXPECT_FALSE(users().find_center_admin(other_center_));
    EXPECT_EQ(users().find_by_role(QStringLiteral("TEACHER")).size(), 3u);
    EXPECT_EQ(users().find_by_role(QStringLiteral("TEACHER"), other_center_).size(), 1u);
    // An empty or malformed center becomes null, which matches the account without a center.
    EXPECT_EQ(texts(users().find_by_center(QStringLiteral("abc")), QStringLiteral("username")),
              QStringList{QStringLiteral("root")});
}

TEST_F(RepositoryTest, UserNamesCompareTrimmedAndInLowerCase)
{
    const QString admin = add_user(QStringLiteral("admin"), QStringLiteral("SUPER_ADMIN"), {});
    EXPECT_TRUE(users().username_exists(QStringLiteral("  Admin ")));
    // The second argument names an account to ignore, so that saving a user under an unchanged
    // name is not taken for a duplicate.
    EXPECT_FALSE(users().username_exists(QStringLiteral("Admin"), admin));
    // A malformed id excludes nobody, and the name still counts as taken.
    EXPECT_TRUE(users().username_exists(QStringLiteral("Admin"), QStringLiteral("abc")));
    EXPECT_FALSE(users().username_exists(QStringLiteral("admin2")));
    EXPECT_EQ(id_of(users().find_by_username(QStringLiteral(" ADMIN\n"))), admin);
}

TEST_F(RepositoryTest, CenterAdminsOfManyCentersInOneQuery)
{
    add_user(QStringLiteral("c1"), QStringLiteral("CENTER_ADMIN"), center_);
    add_user(QStringLiteral("c2"), QStringLiteral("CENTER_ADMIN"), other_center_);
    add_user(QStringLiteral("t1"), QStringLiteral("TEACHER"), center_);
    add_user(QStringLiteral("c3"), QStringLiteral("CENTER_ADMIN"), models::new_id().to_hex());
    // Reset after the inserts, so that the count covers the one query that follows.
    store::CommandCounter::reset();
    // The list holds a malformed id, which must neither fail the query nor add a result. The
    // administrator c3 belongs to a center that was not asked for and t1 has another role, so both
    // must be missing.
    QStringList names =
        texts(users().find_center_admins({center_, other_center_, QStringLiteral("x")}),
              QStringLiteral("username"));
    EXPECT_EQ(store::CommandCounter::count(), 1u);
    // The order of the administrators is not part of what is checked, so the names are sorted
    // before comparing.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("c1"), QStringLiteral("c2")}));
    EXPECT_TRUE(users().find_center_admins({}).empty());
}

TEST_F(RepositoryTest, CenterCodesAndActiveCenters)
{
    // The builder stores the code as HN-01, so the lookups below succeed just because the
    // repository puts their argument in the same form.
    const QString b =
        centers().insert(models::build_center_doc(QStringLiteral("Beta"), QStringLiteral("hn-01")));
    centers().insert(models::build_center_doc(QStringLiteral("alpha"), QStringLiteral("hn-02")));
    centers().insert(models::build_center_doc(QStringLiteral("Gamma"), QStringLiteral("hn-03")));
    const QString locked = centers().insert(
        models::build_center_doc(QStringLiteral("Delta"), QStringLiteral("hn-04")));
    EXPECT_TRUE(centers().lock_center(locked));

    EXPECT_EQ(id_of(centers().find_by_code(QStringLiteral(" hn-01 "))), b);
    EXPECT_TRUE(centers().code_exists(QStringLiteral("Hn-01")));
    // Center b itself is left out of the check, so its own code counts as free.
    EXPECT_FALSE(centers().code_exists(QStringLiteral("HN-01"), b));
    EXPECT_FALSE(centers().code_exists(QStringLiteral("HN-09")));
    // Capital letters sort before small ones.
    EXPECT_EQ(
        texts(centers().find_active(), QStringLiteral("name")),
        (QStringList{QStringLiteral("Beta"), QStringLiteral("Gamma"), QStringLiteral("alpha")}));
    // Passing false unlocks the center through the same method.
    EXPECT_TRUE(centers().lock_center(locked, false));
    EXPECT_EQ(centers().find_by_id(locked)->get(QStringLiteral("is_locked")), Value(false));
    // A malformed id matches no center, and the call reports false.
    EXPECT_FALSE(centers().lock_center(QStringLiteral("abc")));
}

TEST_F(RepositoryTest, FilesOfACenterNewestFirst)
{
    add_file(center_, QStringLiteral("old.pdf"));
    // The logo's related id is the center itself, which is what the search by related id finds
    // further down. Its module keeps it out of the "document" list.
    add_file(center_, QStringLiteral("logo.png"), QStringLiteral("center"), center_);
    add_file(center_, QStringLiteral("new.pdf"));
    add_file(other_center_, QStringLiteral("other.pdf"));
    EXPECT_EQ(texts(files().find_by_center(center_), QStringLiteral("file_name")),
              (QStringList{QStringLiteral("new.pdf"), QStringLiteral("logo.png"),
                           QStringLiteral("old.pdf")}));
    EXPECT_EQ(texts(files().find_by_center(center_, QStringLiteral("document")),
                    QStringLiteral("file_name")),
              (QStringList{QStringLiteral("new.pdf"), QStringLiteral("old.pdf")}));
    EXPECT_EQ(texts(files().find_by_related(center_), QStringLiteral("file_name")),
              QStringList{QStringLiteral("logo.png")});
}

TEST_F(RepositoryTest, FileSearchIsLiteralAndIgnoresCase)
{
    // The names hold characters with a meaning in regular expressions. axb.pdf is the trap for
    // "a.b": an unescaped dot would match it as well.
    for (const char16_t *name : {u"a.b.pdf", u"axb.pdf", u"Báo cáo (1).DOCX", u"c++ [v2]*.txt",
                                 u"\\back$lash^.txt", u"A.B-final.pdf"})
        add_file(center_, QString::fromUtf16(name));
    add_file(other_center_, QStringLiteral("a.b.pdf"));
    // Sorting makes the comparison independent of the order of the results; capitals come first,
    // so A.B-final.pdf stands before a.b.pdf.
    const auto search = [this](const QString &keyword) {
        QStringList names = texts(files().search(center_, keyword), QStringLiteral("file_name"));
        names.sort();
        return names;
    };
    EXPECT_EQ(search(QStringLiteral("a.b")),
              (QStringList{QStringLiteral("A.B-final.pdf"), QStringLiteral("a.b.pdf")}));
    EXPECT_EQ(search(QStringLiteral("A.B")), search(QStringLiteral("a.b")));
    EXPECT_EQ(search(QStringLiteral("(1).docx")), QStringList{QStringLiteral("Báo cáo (1).DOCX")});
    EXPECT_EQ(search(QStringLiteral("c++ [v2]*")), QStringList{QStringLiteral("c++ [v2]*.txt")});
    EXPECT_EQ(search(QStringLiteral("\\back$lash^")),
              QStringList{QStringLiteral("\\back$lash^.txt")});
    // As a pattern this would match all files; as plain text it occurs in none of the names.
    EXPECT_TRUE(search(QStringLiteral(".*")).isEmpty());
    // The literal is three characters long with a null character in the middle. Cutting the
    // keyword there would leave "a" and find files, so an empty result shows that this does not
    // happen.
    EXPECT_TRUE(search(QStringLiteral("a\0b")).isEmpty());
    // An empty keyword matches all six files of this center, while the seventh belongs to the
    // other one.
    EXPECT_EQ(search(QString()).size(), 6);
}

TEST_F(RepositoryTest, SearchWithAnEmptyKeywordIsBoundedToOneHundred)
{
    // 120 files are more than the limit, so getting exactly 100 shows the cut.
    for (int i = 0; i < 120; ++i)
        add_file(center_, QStringLiteral("f%1.txt").arg(i));
    EXPECT_EQ(files().search(center_, {}).size(), 100u);
}

TEST_F(RepositoryTest, SetValueTwiceKeepsOneDocument)
{
    const QString first =
        settings_repo().set_value(QStringLiteral("data_folder"), QStringLiteral("C:/a"));
    const auto created = settings_repo().get_setting(QStringLiteral("data_folder"));
    ASSERT_TRUE(created);
    // The key order is that of the stored document, and a global setting carries center_id with
    // null instead of lacking it.
    EXPECT_EQ(created->keys(),
              (std::vector<QString>{QStringLiteral("_id"), QStringLiteral("key"),
                                    QStringLiteral("value"), QStringLiteral("center_id"),
                                    QStringLiteral("created_at"), QStringLiteral("updated_at")}));
    EXPECT_TRUE(created->get(QStringLiteral("center_id")).is_null());

    const QString second =
        settings_repo().set_value(QStringLiteral("data_folder"), QStringLiteral("D:/b"));
    // The second call has to update the document found by its key and return the same id; an
    // insert would give a new id and a count of 2.
    EXPECT_EQ(second, first);
    EXPECT_EQ(settings_repo().count(), 1);
    const auto updated = settings_repo().get_setting(QStringLiteral("data_folder"));
    EXPECT_EQ(updated->get(QStringLiteral("value")), Value(QStringLiteral("D:/b")));
    // The creation time survives the update, while updated_at must change. The test clock moves a
    // second per reading, so the two times cannot be equal by chance.
    EXPECT_EQ(updated->get(QStringLiteral("created_at")),
              created->get(QStringLiteral("created_at")));
    EXPECT_NE(updated->get(QStringLiteral("updated_at")),
              created->get(QStringLiteral("updated_at")));
}

TEST_F(RepositoryTest, CenterAndGlobalSettingsNeverFallBackToEachOther)
{
    settings_repo().set_value(QStringLiteral("k"), QStringLiteral("global"));
    // Null is returned for a setting that exists just globally, and the other direction is checked
    // next. A caller that wants a fallback has to ask twice.
    EXPECT_TRUE(settings_repo().get_value(QStringLiteral("k"), center_).is_null());
    settings_repo().set_value(QStringLiteral("only_center"), 5, center_);
    EXPECT_TRUE(settings_repo().get_value(QStringLiteral("only_center")).is_null());
    EXPECT_EQ(settings_repo().get_value(QStringLiteral("only_center"), center_), Value(5));
    EXPECT_EQ(settings_repo().get_value(QStringLiteral("k")), Value(QStringLiteral("global")));
    EXPECT_TRUE(settings_repo().get_value(QStringLiteral("missing")).is_null());
}

TEST_F(RepositoryTest, GlobalSettingMatchesADocumentWithoutCenterOrValue)
{
    // Inserted as a bare document, past set_value, so it has neither center_id nor value. In
    // MongoDB a comparison with null also matches a missing field, which is how the global lookup
    // finds it.
    settings_repo().insert({{QStringLiteral("key"), QStringLiteral("legacy")}});
    EXPECT_TRUE(settings_repo().get_setting(QStringLiteral("legacy")));
    EXPECT_TRUE(settings_repo().get_value(QStringLiteral("legacy")).is_null());
}

TEST_F(RepositoryTest, AuditQueriesNewestFirstWithTheirLimits)
{
    const QString user = models::new_id().to_hex();
    // Odd entries belong to the center and even ones have no center_id, which gives 30 of each.
    for (int i = 0; i < 60; ++i)
        audit().insert(
            models::build_audit_doc(user, QStringLiteral("u"), QStringLiteral("a%1").arg(i),
                                    QStringLiteral("users"), {}, i % 2 ? center_ : QString()));
    // Without a center there is no filter: 50 results are more than the 30 entries of either kind,
    // and the newest, a59, belongs to the center. The default limit cuts the 60 entries to 50.
    const auto all = audit().find_by_center();
    ASSERT_EQ(all.size(), 50u);
    EXPECT_EQ(all.front().get(QStringLiteral("action")), Value(QStringLiteral("a59")));
    // One entry is skipped and five are taken. The center's entries run a59, a57, a55 and so on,
    // so the result starts at a57 and ends at a49.
    const auto of_center = audit().find_by_center(center_, 1, 5);
    EXPECT_EQ(texts(of_center, QStringLiteral("action")),
              (QStringList{QStringLiteral("a57"), QStringLiteral("a55"), QStringLiteral("a53"),
                           QStringLiteral("a51"), QStringLiteral("a49")}));
    EXPECT_EQ(audit().find_by_user(user).size(), 50u);
    // The limit of 2 keeps the newest two, one with a center and one without, since this query
    // goes by user alone.
    EXPECT_EQ(texts(audit().find_by_user(user, 2), QStringLiteral("action")),
              (QStringList{QStringLiteral("a59"), QStringLiteral("a58")}));
    EXPECT_TRUE(audit().find_by_user(models::new_id().to_hex()).empty());
}

TEST_F(RepositoryTest, LoginChecksComeWithTheAccountInOneRoundTrip)
{
    ensure_indexes(); // each place is taken once through the unique index
    LoginAttemptRepository attempts;
    // An unknown name gives a result without a user, not an error.
    EXPECT_FALSE(attempts.find_with_user(QStringLiteral("an")).user);
    const QString id = add_user(QStringLiteral("an"), QStringLiteral("TEACHER"), center_);

    const store::DateTime first(1'700'000'000'000);
    const store::DateTime second(1'700'000'060'000);
    // The arguments are the name, the round, the slot and the time. Names are normalised here too,
    // so " An " and "an" compete for the same slot: the second attempt at round 1, slot 1 is
    // refused, while slot 2 is free.
    EXPECT_TRUE(attempts.take(QStringLiteral(" An "), 1, 1, first));
    EXPECT_FALSE(attempts.take(QStringLiteral("an"), 1, 1, second));
    EXPECT_TRUE(attempts.take(QStringLiteral("an"), 1, 2, second));
    // Attempts are recorded for a name without an account as well, so these rows do not depend on
    // a user document.
    EXPECT_TRUE(attempts.take(QStringLiteral("ghost"), 1, 1, first));

    store::CommandCounter::reset();
    const auto found = attempts.find_with_user(QStringLiteral(" AN "));
    EXPECT_EQ(store::CommandCounter::count(), 1u);
    ASSERT_TRUE(found.user);
    // The account must arrive complete, equal to what a lookup by id returns, although it was
    // fetched together with the checks.
    EXPECT_EQ(*found.user, *users().find_by_id(id));
    ASSERT_EQ(found.checks.size(), 2u);
    // Slot 1 still holds the first time, so the refused attempt did not overwrite it. The checks
    // come in slot order here.
    EXPECT_EQ(found.checks[0].get(QStringLiteral("at")), Value(first));
    EXPECT_EQ(found.checks[1].get(QStringLiteral("slot")), Value(std::int64_t{2}));
    const auto ghost = attempts.find_with_user(QStringLiteral("ghost"));
    EXPECT_FALSE(ghost.user);
    EXPECT_EQ(ghost.checks.size(), 1u);

    // A new count drops the ones before it; a check given back frees its place.
    EXPECT_TRUE(attempts.take(QStringLiteral("an"), 2, 1, second));
    attempts.drop_rounds_before(QStringLiteral("an"), 2);
    // Both checks of round 1 are gone, and the one just taken in round 2 remains.
    EXPECT_EQ(attempts.find_checks(QStringLiteral("an")).size(), 1u);
    attempts.give_back(QStringLiteral("an"), 2, 1);
    EXPECT_TRUE(attempts.find_checks(QStringLiteral("an")).empty());
    // Taking the same round and slot again works because giving it back removed the stored check.
    EXPECT_TRUE(attempts.take(QStringLiteral("an"), 2, 1, second));
    // The check of "ghost" is stamped exactly at this time and is not returned, so the lower bound
    // is exclusive. What remains is the check of "an", 60 seconds later.
    EXPECT_EQ(attempts.find_since(first).size(), 1u);

    // Clearing normalises the name as well and must leave the checks of other names alone.
    attempts.clear(QStringLiteral(" AN "));
    EXPECT_TRUE(attempts.find_with_user(QStringLiteral("an")).checks.empty());
    EXPECT_EQ(attempts.find_with_user(QStringLiteral("ghost")).checks.size(), 1u);
}

} // namespace
} // namespace vantora
