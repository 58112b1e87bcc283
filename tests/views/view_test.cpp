/*
 * Sets up and takes down what a view test needs, and stores its sample data. SetUp prepares the
 * database, then the sign-in service, the clock and a recording file opener; TearDown puts the
 * previous opener back and resets the file manager before the database goes. The helpers write
 * centers and accounts through the repositories, and sign_in logs in with the account that
 * add_user has just stored.
 */
#include "view_test.h"

#include "models/center.h"
#include "models/user.h"
#include "repositories/center_repository.h"
#include "repositories/user_repository.h"
#include "utils/clock.h"
#include "utils/file_manager.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>

#include <memory>

using namespace Qt::StringLiterals;

namespace vantora::testing {

void ViewTest::SetUp()
{
    DatabaseTest::SetUp();
    ASSERT_TRUE(files_dir_.isValid());
    auth_.emplace();
    // BASE_DIR is fresh, so the installation file names no data folder.
    FileManager::reset_for_tests();
    // Each reading of the clock is a second later, so "newest first" lists have one order.
    clock::set_clock_for_tests([tick = std::make_shared<qint64>(0)] {
        // The count is held by a shared pointer, so copies of the clock function go on from one
        // another: 14:07:00, 14:07:01 and so on.
        return QDateTime(QDate(2025, 3, 5), QTime(14, 7), Qt::UTC).addSecs((*tick)++);
    });
    auto opener = std::make_unique<RecordingOpener>();
    // Ownership moves away on the next line, so the plain pointer is taken first; tests read the
    // recorded paths through it until TearDown.
    opener_ = opener.get();
    previous_opener_ = set_file_opener(std::move(opener));
}

void ViewTest::TearDown()
{
    auth_.reset();
    set_file_opener(std::move(previous_opener_));
    FileManager::reset_for_tests();
    DatabaseTest::TearDown();
}

QString ViewTest::add_center(const QString &name, const QString &code, bool locked)
{
    const CenterRepository centers;
    const QString id = centers.insert(models::build_center_doc(name, code));
    if (locked)
        centers.lock_center(id, true);
    return id;
}

QString ViewTest::add_user(const QString &username, const QString &role, const QString &center_id,
                           const QStringList &permissions)
{
    return UserRepository().insert(
        models::build_user_doc(username, TEST_PASSWORD_HASH, u"Người dùng %1"_s.arg(username), role,
                               center_id, u"%1@example.com"_s.arg(username), permissions));
}

QString ViewTest::sign_in(const QString &role, const QString &center_id,
                          const QStringList &permissions)
{
    const QString username = u"signed.in"_s;
    const QString id = add_user(username, role, center_id, permissions);
    const Result result = auth_->login(username, TEST_PASSWORD);
    // GoogleTest allows fatal assertions only in functions that return void, so a failed login is
    // recorded and the id is still returned.
    EXPECT_TRUE(result.ok) << result.message.toStdString();
    return id;
}

QString ViewTest::configure_data_folder()
{
    const QString folder = QDir(files_dir_.path()).filePath(u"data"_s);
    const Result result = FileManager::instance().set_data_folder(folder);
    EXPECT_TRUE(result.ok) << result.message.toStdString();
    return folder;
}

QString ViewTest::write_file(const QString &name, qint64 size)
{
    const QString path = QDir(files_dir_.path()).filePath(name);
    if (name.endsWith(u".png"_s)) {
        // A picture is 40 by 20 pixels whatever size was asked for.
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
    return path;
}

QStringList ViewTest::box_texts()
{
    QStringList texts;
    for (const auto &box : presenter_->boxes)
        texts.append(box.title + u": "_s + box.text);
    return texts;
}

} // namespace vantora::testing
