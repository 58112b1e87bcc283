/*
 * Prepares and inspects the data behind the account screen tests. SetUp readies the database and
 * then creates the authentication service; accounts and centers are stored directly through the
 * repositories and can be read back the same way, so a test can compare what a screen did with
 * what was saved. The table helpers turn cells, headers and buttons into plain texts.
 */
#include "views/account_screen_test.h"

#include "support/widget_lookup.h"

#include "config/database.h"
#include "models/center.h"
#include "models/user.h"
#include "repositories/center_repository.h"
#include "repositories/user_repository.h"

using namespace Qt::StringLiterals;

namespace vantora::testing {

void AccountScreenTest::SetUp()
{
    DatabaseTest::SetUp();
    ensure_indexes();
    auth_.emplace();
}

void AccountScreenTest::TearDown()
{
    // The service goes before the base teardown runs; as a member it would otherwise live until
    // the fixture is destroyed.
    auth_.reset();
    DatabaseTest::TearDown();
}

QString AccountScreenTest::add_center(const QString &name, const QString &code, bool locked) const
{
    store::Document center = models::build_center_doc(name, code);
    // Set before the insert, so the center is stored with its lock in one write.
    center.set(u"is_locked"_s, locked);
    return CenterRepository().insert(center);
}

QString AccountScreenTest::add_user(const QString &username, const QString &role,
                                    const QString &center_id, const QString &full_name,
                                    bool active) const
{
    // The hash has to match TEST_PASSWORD, which sign_in uses for the login.
    store::Document user = models::build_user_doc(
        username, TEST_PASSWORD_HASH, full_name.isEmpty() ? username : full_name, role, center_id);
    user.set(u"is_active"_s, active);
    return UserRepository().insert(user);
}

QString AccountScreenTest::sign_in(const QString &username, const QString &role,
                                   const QString &center_id)
{
    // Stores a new account on each call; one that already exists logs in through auth_ instead.
    const QString id = add_user(username, role, center_id);
    const Result result = auth_->login(username, TEST_PASSWORD);
    // EXPECT, since a fatal ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(result.ok) << result.message.toStdString();
    return id;
}

std::optional<store::Document> AccountScreenTest::stored_user(const QString &id) const
{
    return UserRepository().find_by_id(id);
}

std::optional<store::Document> AccountScreenTest::stored_center(const QString &id) const
{
    return CenterRepository().find_by_id(id);
}

QStringList AccountScreenTest::boxes()
{
    QStringList texts;
    for (const RecordingPresenter::Box &box : presenter_->boxes)
        texts << box.title + u"|"_s + box.text;
    return texts;
}

QStringList AccountScreenTest::column_texts(const QTableWidget *table, int column)
{
    // A cell without an item gives an empty text, which keeps list index and row number equal.
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << (table->item(row, column) ? table->item(row, column)->text() : QString());
    return texts;
}

QStringList AccountScreenTest::header_texts(const QTableWidget *table)
{
    QStringList texts;
    for (int column = 0; column < table->columnCount(); ++column)
        texts << table->horizontalHeaderItem(column)->text();
    return texts;
}

QStringList AccountScreenTest::button_texts(const QTableWidget *table, int row, int column)
{
    QStringList texts;
    // A cell without a widget gives an empty list.
    if (const QWidget *cell = table->cellWidget(row, column))
        for (const QPushButton *b : cell->findChildren<QPushButton *>())
            texts << b->text();
    return texts;
}

QPushButton *AccountScreenTest::button(const QTableWidget *table, int row, int column,
                                       const QString &text)
{
    const QWidget *cell = table->cellWidget(row, column);
    return cell ? button(cell, text) : nullptr;
}

QPushButton *AccountScreenTest::button(const QWidget *parent, const QString &text)
{
    return find_button(*parent, text);
}

} // namespace vantora::testing
