/*
 * Exercises the file screen for a signed-in teacher: listing, uploading, filtering, searching,
 * opening and deleting, with the size text tested on its own. Tests put files in place through the
 * file service and let the view reload, or work the view's own widgets. Replies of the file
 * chooser and of question boxes are queued before the click that uses them. What the view showed
 * or handed to the desktop is read back afterwards from the recording helpers.
 */
#include "views/files/files_view.h"

#include "repositories/file_repository.h"
#include "services/file_service.h"
#include "support/printers.h"
#include "view_test.h"
#include "widgets/file_picker.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

struct SizeCase
{
    std::int64_t bytes;
    const char *text;
};

class FormatSizeTest : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P(FormatSizeTest, ShowsKilobytesBelowOneMebibyteAndMegabytesFromThere)
{
    EXPECT_EQ(FilesView::_format_size(GetParam().bytes), QString::fromLatin1(GetParam().text));
}

// 1536 / 1024 gives 1.5. 1048575 / 1024 is 1023.999, which one decimal rounds to 1024.0, so the
// unit follows from the byte count and not from the rounded number; one byte more switches to
// megabytes.
INSTANTIATE_TEST_SUITE_P(Sizes, FormatSizeTest,
                         ::testing::Values(SizeCase{0, "0.0 KB"}, SizeCase{1536, "1.5 KB"},
                                           SizeCase{1048575, "1024.0 KB"},
                                           SizeCase{1048576, "1.0 MB"},
                                           SizeCase{104857600, "100.0 MB"}));

class FilesViewTest : public testing::ViewTest
{
protected:
    // The steps build on each other: the account needs the center's id, and the view is built from
    // the session after the sign-in.
    void SetUp() override
    {
        ViewTest::SetUp();
        configure_data_folder();
        center_id_ = add_center(u"Trung tâm A"_s, u"TTA"_s);
        user_id_ = sign_in(u"TEACHER"_s, center_id_);
        view_ = std::make_unique<FilesView>(auth());
        view_->refresh();
    }

    // Stores a file for a center as the file service does, without the screen.
    QString upload(const QString &name, const QString &module, const QString &center = {})
    {
        // An empty center stands for the fixture's own one. The uploader is the fixture's teacher
        // even when the file goes to another center.
        const auto result = FileService().upload_file(
            write_file(name), center.isEmpty() ? center_id_ : center, module, user_id_);
        EXPECT_TRUE(result.ok) << result.message.toStdString();
        // After a failed upload the path is empty, so the test goes on to its own expectations
        // instead of reading a missing value.
        return result.value ? result.value->file_path : QString();
    }

    QTableWidget *table() { return view_->findChild<QTableWidget *>(u"filesTable"_s); }
    // Reads the shown texts from top to bottom. item() is null for a cell without an item, so this
    // suits the text columns 0 to 3; column 4 holds a widget with the buttons.
    QStringList column(int index)
    {
        QStringList texts;
        for (int row = 0; row < table()->rowCount(); ++row)
            texts.append(table()->item(row, index)->text());
        return texts;
    }
    QStringList names() { return column(0); }
    QStringList action_buttons(int row)
    {
        QStringList texts;
        for (auto *button : table()->cellWidget(row, 4)->findChildren<QPushButton *>())
            texts.append(button->text());
        return texts;
    }
    // When no button has the text, nothing is clicked and nothing fails here; the expectations
    // after the call have to catch it.
    void click_action(int row, const QString &text)
    {
        for (auto *button : table()->cellWidget(row, 4)->findChildren<QPushButton *>())
            if (button->text() == text)
                button->click();
    }
    // Changing the index is what makes the view list again. An unknown label gives index -1, which
    // clears the selection.
    void select_module(const QString &label)
    {
        auto *filter = view_->findChild<QComboBox *>(u"moduleFilter"_s);
        filter->setCurrentIndex(filter->findText(label));
    }
    // The answer is queued first because the chooser is asked while click() is still running.
    void choose_upload(const QString &path)
    {
        chooser_->answers.push_back(path);
        picker()->findChild<QPushButton *>(u"chooseButton"_s)->click();
    }
    FilePickerWidget *picker() { return view_->findChild<FilePickerWidget *>(u"uploadPicker"_s); }
    void click(const QString &name) { view_->findChild<QPushButton *>(name)->click(); }

    QString center_id_;
    QString user_id_;
    std::unique_ptr<FilesView> view_;
};

TEST_F(FilesViewTest, ListsTheCentersFilesWithTheirSizes)
{
    upload(u"bao-cao.pdf"_s, u"report"_s);
    // This file belongs to a second center and must not add a row for the teacher of the first.
    upload(u"khac.pdf"_s, u"report"_s, add_center(u"Trung tâm B"_s, u"TTB"_s));
    view_->refresh();

    ASSERT_EQ(table()->rowCount(), 1);
    EXPECT_EQ(column(0), QStringList{u"bao-cao.pdf"_s});
    // The kind of file and the module are separate values: this one is a document by kind but was
    // stored under report.
    EXPECT_EQ(column(1), QStringList{u"document"_s});
    // At one decimal, anything up to 51 bytes rounds to 0.0 KB.
    EXPECT_EQ(column(2), QStringList{u"0.0 KB"_s});
    EXPECT_EQ(column(3), QStringList{u"report"_s});
    EXPECT_EQ(action_buttons(0), (QStringList{u"Mở"_s, u"Xóa"_s}));
    EXPECT_EQ(table()->horizontalHeaderItem(4)->text(), u"Thao tác"_s);
}

// The module filter is left at its first entry, which names no single module, so the upload has to
// fall back to document.
TEST_F(FilesViewTest, UploadUnderAllIsStoredAsDocument)
{
    choose_upload(write_file(u"giao-an.docx"_s));
    click(u"uploadButton"_s);

    EXPECT_EQ(box_texts(), QStringList{u"Thành công: Upload file thành công."_s});
    EXPECT_EQ(names(), QStringList{u"giao-an.docx"_s});
    EXPECT_EQ(column(3), QStringList{u"document"_s});
}

TEST_F(FilesViewTest, UploadUnderImageClearsThePickerAndHeadsTheList)
{
    select_module(u"Ảnh"_s);
    // Stored without a refresh, so that this row can appear below only if the upload by button
    // reloads the list. The newest file comes first.
    upload(u"cu.png"_s, u"image"_s);
    choose_upload(write_file(u"moi.png"_s));
    click(u"uploadButton"_s);

    EXPECT_EQ(names(), (QStringList{u"moi.png"_s, u"cu.png"_s}));
    EXPECT_EQ(column(3), (QStringList{u"image"_s, u"image"_s}));
    EXPECT_TRUE(picker()->file_path().isEmpty());
    EXPECT_EQ(picker()->findChild<QLabel *>(u"pathLabel"_s)->text(), u"Chưa chọn file"_s);
}

// Two refusals in a row: one with nothing chosen, one for the ending .exe. The boxes add up in
// order, the chosen path stays in the picker, and no record is written.
TEST_F(FilesViewTest, UploadRefusalsKeepTheChoice)
{
    click(u"uploadButton"_s);
    const QString program = write_file(u"setup.exe"_s);
    choose_upload(program);
    click(u"uploadButton"_s);

    EXPECT_EQ(box_texts(), (QStringList{u"Lỗi: Vui lòng chọn file trước khi upload."_s,
                                        u"Lỗi: Định dạng file '.exe' không được hỗ trợ."_s}));
    EXPECT_EQ(picker()->file_path(), program);
    EXPECT_EQ(FileRepository().count(), 0);
}

// The list follows whichever of the two was used last. A keyword searches across modules, picking
// a module ignores the text still in the field, and a blank keyword falls back to the module
// picked.
TEST_F(FilesViewTest, SearchAndModuleFilterReplaceEachOther)
{
    upload(u"de-thi-toan.pdf"_s, u"test"_s);
    upload(u"de-thi-van.pdf"_s, u"test"_s);
    upload(u"anh-lop.png"_s, u"image"_s);
    upload(u"logo.png"_s, u"center"_s);
    select_module(u"Test"_s);
    EXPECT_EQ(names(), (QStringList{u"de-thi-van.pdf"_s, u"de-thi-toan.pdf"_s}));

    // Matches de-thi-toan.pdf although typed in capitals with blanks around it: the keyword is
    // trimmed and case is ignored.
    view_->_search->setText(u"  TOAN "_s);
    QTest::keyClick(view_->_search, Qt::Key_Return);
    EXPECT_EQ(names(), QStringList{u"de-thi-toan.pdf"_s});

    select_module(u"Ảnh"_s);
    EXPECT_EQ(names(), QStringList{u"anh-lop.png"_s});
    EXPECT_EQ(view_->_search->text(), u"  TOAN "_s);

    view_->_search->setText(u"   "_s);
    click(u"searchButton"_s);
    EXPECT_EQ(names(), QStringList{u"anh-lop.png"_s});

    // The center's pictures have no entry of their own.
    select_module(u"Tất cả"_s);
    EXPECT_EQ(names().size(), 4);
    EXPECT_TRUE(names().contains(u"logo.png"_s));
}

// A search also finds files in the data folder that are not listed for this center. Such a row has
// no delete button.
TEST_F(FilesViewTest, DataFolderMatchesCanOnlyBeOpened)
{
    upload(u"ghi-chu.txt"_s, u"document"_s);
    const QString foreign = upload(u"khac.txt"_s, u"document"_s, add_center(u"B"_s, u"TTB"_s));

    view_->_search->setText(u".txt"_s);
    view_->_search_files();

    ASSERT_EQ(table()->rowCount(), 2);
    EXPECT_EQ(names()[0], u"ghi-chu.txt"_s);
    // The row shows the name of the stored copy, not the name khac.txt it was uploaded with.
    EXPECT_EQ(names()[1], QFileInfo(foreign).fileName());
    EXPECT_EQ(column(3)[1], u"documents"_s);
    EXPECT_EQ(action_buttons(1), QStringList{u"Mở"_s});

    click_action(1, u"Mở"_s);
    EXPECT_EQ(opener_->opened, QList<QString>{foreign});
    EXPECT_TRUE(box_texts().isEmpty());
}

TEST_F(FilesViewTest, DeletingAsksFirst)
{
    const QString copy = upload(u"hoc-phi.xlsx"_s, u"document"_s);
    view_->refresh();

    // No answer is queued, so the question counts as declined, and both the row and the copy stay.
    click_action(0, u"Xóa"_s);
    EXPECT_EQ(box_texts(), QStringList{u"Xác nhận: Bạn có chắc muốn xóa file này?"_s});
    EXPECT_EQ(table()->rowCount(), 1);
    EXPECT_TRUE(QFileInfo::exists(copy));

    // With one yes queued, the same click removes the row, the copy on disk and the record.
    presenter_->answers.push_back(true);
    click_action(0, u"Xóa"_s);
    EXPECT_EQ(box_texts().last(), u"Thành công: Đã xóa file."_s);
    EXPECT_EQ(table()->rowCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(FileRepository().count(), 0);
}

TEST_F(FilesViewTest, OpeningAListedFileHandsItsCopyToTheDesktop)
{
    const QString copy = upload(u"lich.pdf"_s, u"document"_s);
    view_->refresh();
    click_action(0, u"Mở"_s);
    EXPECT_EQ(opener_->opened, QList<QString>{copy});

    // The row is still listed because nothing refreshes the table, so the view has to look for the
    // file at the moment of the click.
    QFile::remove(copy);
    click_action(0, u"Mở"_s);
    EXPECT_EQ(box_texts(), QStringList{u"Lỗi: File không tồn tại."_s});
}

} // namespace
} // namespace vantora
