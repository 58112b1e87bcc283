/*
 * Checks the file chooser that is in place when no replacement is set, by driving the QFileDialog
 * it opens. A chooser call blocks while its dialog is up, so a test first queues an answer with
 * when_shown, then makes the call; the answer runs inside the dialog's own event loop. Answers
 * copy what they see into locals of the test, and the expectations follow once the call has
 * returned. The fixture gives every test a temporary folder and puts the earlier chooser back
 * afterwards.
 */
#include "widgets/file_chooser.h"

#include "support/printers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHash>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

// The production chooser opens a real QFileDialog; these tests answer it once it is shown.
class QFileDialogChooserTest : public ::testing::Test
{
protected:
    // The folder is checked first, since the paths in the tests are built from it. Passing nullptr
    // hands back the chooser that was set, which is kept for TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        previous_ = set_file_chooser(nullptr);
    }
    void TearDown() override { set_file_chooser(std::move(previous_)); }

    // Must be called before the chooser, and once for every dialog expected, because the timer
    // fires a single time.
    void when_shown(std::function<void(QFileDialog *)> answer)
    {
        // A zero delay does not run the answer at once: it waits for the next event loop, which
        // here is the one the modal dialog starts. The function is captured by copy, so it
        // outlives this call.
        QTimer::singleShot(0, qApp, [answer] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            answer(dialog);
        });
    }

    QTemporaryDir dir_;
    std::unique_ptr<FileChooser> previous_;
};

TEST_F(QFileDialogChooserTest, OpenFileGivesTheChosenPathWithCaptionAndFilter)
{
    const QString path = dir_.filePath(u"logo.png"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QString caption;
    QStringList filters;
    when_shown([&](QFileDialog *dialog) {
        caption = dialog->windowTitle();
        filters = dialog->nameFilters();
        dialog->selectFile(path);
        // QFileDialog declares accept() protected while QDialog has it public. The cast makes the
        // call compile, and virtual dispatch still reaches the QFileDialog version.
        static_cast<QDialog *>(dialog)->accept();
    });
    const QString chosen =
        file_chooser().open_file(nullptr, u"Chọn file"_s, dir_.path(), u"Ảnh (*.png *.jpg)"_s);
    // Both sides are cleaned so that separators or redundant parts cannot make equal paths differ.
    EXPECT_EQ(QDir::cleanPath(chosen), QDir::cleanPath(path));
    EXPECT_EQ(caption, u"Chọn file"_s);
    EXPECT_EQ(filters, QStringList{u"Ảnh (*.png *.jpg)"_s});
}

TEST_F(QFileDialogChooserTest, CancelGivesEmptyText)
{
    when_shown([](QFileDialog *dialog) { dialog->reject(); });
    EXPECT_TRUE(file_chooser().open_file(nullptr, u"Chọn file"_s, {}, {}).isEmpty());
    // The first answer is used up by the first dialog, so the second needs its own.
    when_shown([](QFileDialog *dialog) { dialog->reject(); });
    EXPECT_TRUE(file_chooser().existing_directory(nullptr, u"Chọn thư mục"_s, {}).isEmpty());
}

TEST_F(QFileDialogChooserTest, ExistingDirectoryOffersFoldersOnly)
{
    // Starts at a value other than the expected one, so the check on Directory fails if the answer
    // never ran.
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    when_shown([&](QFileDialog *dialog) {
        mode = dialog->fileMode();
        dialog->selectFile(dir_.path());
        static_cast<QDialog *>(dialog)->accept();
    });
    const QString chosen =
        file_chooser().existing_directory(nullptr, u"Chọn thư mục dữ liệu"_s, dir_.path());
    EXPECT_EQ(mode, QFileDialog::Directory);
    EXPECT_EQ(QDir::cleanPath(chosen), QDir::cleanPath(dir_.path()));
}

TEST_F(QFileDialogChooserTest, SaveFileProposesTheFolderAndTheName)
{
    QString folder, name;
    when_shown([&](QFileDialog *dialog) {
        folder = dialog->directory().path();
        // The name is read from the line edit inside Qt's own widget dialog, found by the object
        // name Qt gives it.
        name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s)->text();
        static_cast<QDialog *>(dialog)->accept();
    });
    const QString chosen = file_chooser().save_file(
        nullptr, u"Lưu PDF"_s, dir_.filePath(u"bao_cao.pdf"_s), u"PDF (*.pdf)"_s);
    EXPECT_EQ(QDir::cleanPath(folder), QDir::cleanPath(dir_.path()));
    EXPECT_EQ(name, u"bao_cao.pdf"_s);
    EXPECT_EQ(QDir::cleanPath(chosen), QDir::cleanPath(dir_.filePath(u"bao_cao.pdf"_s)));
}

// Whatever the system's language: the type of a folder, the size and the modified time.
TEST_F(QFileDialogChooserTest, TheListsColumnsAreInVietnamese)
{
    ASSERT_TRUE(QDir(dir_.path()).mkdir(u"Lớp 6A"_s));
    QFile file(dir_.filePath(u"hoc_phi.xlsx"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(2048, 'x'));
    // Written out before the time is set; bytes still buffered at close() would move the modified
    // time to now.
    file.flush();
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2011, 7, 20), QTime(18, 5)),
                                 QFileDevice::FileModificationTime));
    file.close();
    QHash<QString, QStringList> rows;
    when_shown([&](QFileDialog *dialog) {
        auto *list = dialog->findChild<QTreeView *>(u"treeView"_s);
        ASSERT_NE(list, nullptr);
        // The file system model loads in the background, so this keeps events running until the
        // folder and the file are both listed.
        QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), 2);
        const QAbstractItemModel *model = list->model();
        for (int row = 0; row < 2; ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(list->rootIndex()); ++column)
                cells << model->index(row, column, list->rootIndex()).data().toString();
            // Keyed by the name column, so the expectations do not depend on the order of the
            // rows.
            rows.insert(cells.first(), cells);
        }
        QStringList headers;
        for (int column = 0; column < model->columnCount(); ++column)
            headers << model->headerData(column, Qt::Horizontal).toString();
        EXPECT_EQ(headers, (QStringList{u"Tên"_s, u"Kích thước"_s, u"Loại"_s, u"Ngày sửa"_s}));
        dialog->reject();
    });
    file_chooser().open_file(nullptr, u"Chọn file"_s, dir_.path(), {});
    // An assertion that fails in the answer leaves just the lambda, so the rows are counted again
    // here before they are read.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[u"Lớp 6A"_s].value(2), u"Thư mục"_s);
    // 2048 bytes / 1024 = 2.0, written with a decimal comma.
    EXPECT_EQ(rows[u"hoc_phi.xlsx"_s].value(1), u"2,0 kB"_s);
    EXPECT_EQ(rows[u"hoc_phi.xlsx"_s].value(3), u"20/07/2011 18:05"_s);
}

} // namespace
} // namespace vantora
