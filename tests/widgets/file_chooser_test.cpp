/*
 * Runs the production file chooser against real QFileDialog windows. A test first queues an answer
 * with when_shown and then makes the blocking chooser call; the answer runs inside the dialog's
 * event loop, reads or selects what it needs and closes the dialog, which lets the call return.
 * The fixture installs the production chooser before a test and puts the earlier one back
 * afterwards.
 */
#include "widgets/file_chooser.h"

#include "support/printers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

// The production chooser opens a real QFileDialog; these tests answer it once it is shown.
class QFileDialogChooserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        previous_ = set_file_chooser(nullptr);
    }
    void TearDown() override { set_file_chooser(std::move(previous_)); }

    void when_shown(std::function<void(QFileDialog *)> answer)
    {
        // A zero timer fires once an event loop runs, here the modal dialog's own, so it has to be
        // queued before the chooser opens. `answer` is copied because the parameter is gone by
        // then.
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
        // accept() is protected in QFileDialog but public in QDialog; the call is virtual, so it
        // still runs the file dialog's version.
        static_cast<QDialog *>(dialog)->accept();
    });
    const QString chosen =
        file_chooser().open_file(nullptr, u"Chọn file"_s, dir_.path(), u"Ảnh (*.png *.jpg)"_s);
    EXPECT_EQ(QDir::cleanPath(chosen), QDir::cleanPath(path));
    EXPECT_EQ(caption, u"Chọn file"_s);
    EXPECT_EQ(filters, QStringList{u"Ảnh (*.png *.jpg)"_s});
}

TEST_F(QFileDialogChooserTest, CancelGivesEmptyText)
{
    when_shown([](QFileDialog *dialog) { dialog->reject(); });
    EXPECT_TRUE(file_chooser().open_file(nullptr, u"Chọn file"_s, {}, {}).isEmpty());
    // A queued answer serves one dialog, so the second call needs its own.
    when_shown([](QFileDialog *dialog) { dialog->reject(); });
    EXPECT_TRUE(file_chooser().existing_directory(nullptr, u"Chọn thư mục"_s, {}).isEmpty());
}

TEST_F(QFileDialogChooserTest, ExistingDirectoryOffersFoldersOnly)
{
    // Starts at a mode the test does not expect, so an answer that never ran cannot pass.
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

} // namespace
} // namespace vantora
