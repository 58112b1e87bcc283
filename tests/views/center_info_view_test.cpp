/*
 * Tests the page on which a center administrator edits their own center, from loading the stored
 * record to saving texts and pictures. Each test opens the page, changes fields or picks files
 * through the widgets, clicks save, then reads the center and the file records straight from the
 * repositories. Texts and pictures are checked apart because they can end differently: the texts
 * may be stored while a picture is refused. The number of file records shows whether a save
 * uploaded anything.
 */
#include "views/center_info/center_info_view.h"

#include "repositories/center_repository.h"
#include "repositories/file_repository.h"
#include "support/printers.h"
#include "view_test.h"
#include "widgets/file_picker.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

class CenterInfoViewTest : public testing::ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        // The code is given in lower case, yet the tests expect AD-01, so they also cover its
        // change to upper case.
        center_id_ = add_center(u"Trung tâm Ánh Dương"_s, u"ad-01"_s);
        store::Document stored = {{u"address"_s, u"12 Lê Lợi"_s},
                                  {u"phone"_s, u"0901234567"_s},
                                  {u"email"_s, u"ad@example.com"_s},
                                  {u"website"_s, u"anhduong.vn"_s},
                                  {u"representative"_s, u"Trần B"_s},
                                  {u"tax_code"_s, u"0312345678"_s},
                                  {u"bank_info"_s, u"VCB 0011\nChi nhánh Q1"_s},
                                  {u"report_info"_s, u"Mẫu A"_s}};
        CenterRepository().update(center_id_, stored);
        // Comes last because the account is tied to the center created above.
        sign_in(u"CENTER_ADMIN"_s, center_id_);
    }

    // Loading is a separate step: refresh() fills the fields for the signed-in user, so data a
    // test wants to see on the page must be stored before this call.
    std::unique_ptr<CenterInfoView> open_page()
    {
        auto view = std::make_unique<CenterInfoView>(auth());
        view->refresh();
        return view;
    }

    // The lookup needs both the object name and the type to match. It gives null otherwise, and
    // the callers use the result unchecked, so a renamed widget crashes the test rather than
    // failing an expectation.
    template <class T> static T *field(CenterInfoView &view, const QString &name)
    {
        return view.findChild<T *>(name);
    }
    static FilePickerWidget *picker(CenterInfoView &view, const QString &name)
    {
        return view.findChild<FilePickerWidget *>(name);
    }
    void choose(FilePickerWidget *picker, const QString &path)
    {
        // The answer has to be queued before the click, because the click is what asks for a file.
        chooser_->answers.push_back(path);
        picker->findChild<QPushButton *>(u"chooseButton"_s)->click();
    }
    void save(CenterInfoView &view) { view.findChild<QPushButton *>(u"saveButton"_s)->click(); }

    store::Document stored_center() const
    {
        // A center that is not found reads as an empty document, so the optional is never
        // dereferenced while empty.
        return CenterRepository().find_by_id(center_id_).value_or(store::Document{});
    }
    std::int64_t file_records() const { return FileRepository().count(); }

    QString center_id_;
};

TEST_F(CenterInfoViewTest, ShowsTheStoredCenterWithItsPictures)
{
    configure_data_folder();
    const QString logo = write_file(u"logo.png"_s);
    const QString signature = write_file(u"ky.png"_s);
    // The paths are written straight into the record, without going through an upload, so no file
    // record exists for these pictures.
    store::Document pictures = {{u"logo_path"_s, logo}, {u"signature_path"_s, signature}};
    CenterRepository().update(center_id_, pictures);

    auto view = open_page();

    const QList<std::pair<QString, QString>> expected = {
        {u"nameEdit"_s, u"Trung tâm Ánh Dương"_s}, {u"codeEdit"_s, u"AD-01"_s},
        {u"addressEdit"_s, u"12 Lê Lợi"_s},        {u"phoneEdit"_s, u"0901234567"_s},
        {u"emailEdit"_s, u"ad@example.com"_s},     {u"websiteEdit"_s, u"anhduong.vn"_s},
        {u"representativeEdit"_s, u"Trần B"_s},    {u"taxCodeEdit"_s, u"0312345678"_s}};
    for (const auto &[name, text] : expected)
        EXPECT_EQ(field<QLineEdit>(*view, name)->text(), text) << name.toStdString();
    EXPECT_TRUE(field<QLineEdit>(*view, u"codeEdit"_s)->isReadOnly());
    EXPECT_EQ(field<QPlainTextEdit>(*view, u"bankInfoEdit"_s)->toPlainText(),
              u"VCB 0011\nChi nhánh Q1"_s);
    EXPECT_EQ(field<QPlainTextEdit>(*view, u"reportInfoEdit"_s)->toPlainText(), u"Mẫu A"_s);

    FilePickerWidget *logo_picker = picker(*view, u"logoPicker"_s);
    EXPECT_EQ(logo_picker->file_path(), logo);
    // The label carries only the file name, while file_path() keeps the full path that is compared
    // on save.
    EXPECT_EQ(logo_picker->findChild<QLabel *>(u"pathLabel"_s)->text(), u"logo.png"_s);
    EXPECT_FALSE(logo_picker->findChild<QLabel *>(u"previewLabel"_s)->pixmap().isNull());
    EXPECT_EQ(picker(*view, u"signaturePicker"_s)->file_path(), signature);
}

TEST_F(CenterInfoViewTest, SavingWithoutChangesUploadsNothing)
{
    configure_data_folder();
    store::Document pictures = {{u"logo_path"_s, write_file(u"logo.png"_s)}};
    CenterRepository().update(center_id_, pictures);
    auto view = open_page();

    save(*view);

    EXPECT_EQ(box_texts(), QStringList{u"Thành công: Cập nhật trung tâm thành công."_s});
    // The picker still holds the path read from the record, so the save has no new picture to
    // copy. A count of 1 here would mean that each save duplicates the logo.
    EXPECT_EQ(file_records(), 0);
    EXPECT_EQ(stored_center().get(u"logo_path"_s), pictures.get(u"logo_path"_s));
}

// Two logos are saved one after the other. The second must get its own copy in the images folder
// of the data folder and its own file record, while the first copy stays on disk although the
// center no longer points to it.
TEST_F(CenterInfoViewTest, ANewLogoIsStoredInImagesAndTheOldCopyStays)
{
    const QString data = configure_data_folder();
    auto view = open_page();
    choose(picker(*view, u"logoPicker"_s), write_file(u"first.png"_s));
    save(*view);
    // Read before the second save, which replaces this path in the center record.
    const QString first_copy = stored_center().get(u"logo_path"_s).as_text();

    choose(picker(*view, u"logoPicker"_s), write_file(u"second.png"_s));
    save(*view);
    const QString second_copy = stored_center().get(u"logo_path"_s).as_text();

    const QString images = QDir(data).filePath(u"images"_s);
    EXPECT_EQ(QFileInfo(second_copy).absolutePath(), images);
    EXPECT_NE(second_copy, first_copy);
    EXPECT_TRUE(QFileInfo::exists(first_copy));
    EXPECT_TRUE(QFileInfo::exists(second_copy));
    EXPECT_EQ(file_records(), 2);
    const auto record = FileRepository().find_one({{u"file_name"_s, u"second.png"_s}});
    ASSERT_TRUE(record);
    EXPECT_EQ(record->get(u"module"_s).as_text(), u"center"_s);
    // The file record is tied to its center by object id, so it is turned into hex to compare with
    // the text id held by the fixture.
    EXPECT_EQ(record->get(u"related_id"_s).as_object_id()->to_hex(), center_id_);

    // The picker now names the stored copy, so another save uploads nothing.
    EXPECT_EQ(picker(*view, u"logoPicker"_s)->file_path(), second_copy);
    save(*view);
    EXPECT_EQ(file_records(), 2);
    EXPECT_EQ(stored_center().get(u"logo_path"_s).as_text(), second_copy);
}

TEST_F(CenterInfoViewTest, AClearedPickerKeepsTheStoredLogo)
{
    configure_data_folder();
    store::Document pictures = {{u"logo_path"_s, write_file(u"logo.png"_s)}};
    CenterRepository().update(center_id_, pictures);
    auto view = open_page();

    // An empty picker means "no new picture", not "remove the picture": the stored path survives
    // the save and nothing is uploaded.
    picker(*view, u"logoPicker"_s)->findChild<QPushButton *>(u"clearButton"_s)->click();
    save(*view);

    EXPECT_EQ(stored_center().get(u"logo_path"_s), pictures.get(u"logo_path"_s));
    EXPECT_EQ(file_records(), 0);
}

TEST_F(CenterInfoViewTest, TextsAreStoredTrimmedAndTheCodeIsNeverSent)
{
    auto view = open_page();
    field<QLineEdit>(*view, u"nameEdit"_s)->setText(u"  Trung tâm Mới \t"_s);
    // Blanks alone are trimmed to an empty text, and that empty text replaces the stored website
    // instead of being skipped.
    field<QLineEdit>(*view, u"websiteEdit"_s)->setText(u"   "_s);
    // Read-only stops the user but not setText(), so the field really holds XX-99 when save is
    // clicked. The stored AD-01 shows that the save does not take the code from it.
    field<QLineEdit>(*view, u"codeEdit"_s)->setText(u"XX-99"_s);
    // Only the outer whitespace goes: the line break between ACB 123 and Q3 is kept, the breaks
    // and spaces around them are not.
    field<QPlainTextEdit>(*view, u"bankInfoEdit"_s)->setPlainText(u"\n  ACB 123\nQ3  \n\n"_s);

    save(*view);

    const store::Document center = stored_center();
    EXPECT_EQ(center.get(u"name"_s).as_text(), u"Trung tâm Mới"_s);
    EXPECT_EQ(center.get(u"website"_s).as_text(), u""_s);
    EXPECT_EQ(center.get(u"bank_info"_s).as_text(), u"ACB 123\nQ3"_s);
    // A field left alone is stored again with its loaded value.
    EXPECT_EQ(center.get(u"address"_s).as_text(), u"12 Lê Lợi"_s);
    EXPECT_EQ(center.get(u"code"_s).as_text(), u"AD-01"_s);
}

// configure_data_folder() is left out on purpose. The phone number must be saved all the same, and
// the chosen signature must leave neither a path in the center nor a file record.
TEST_F(CenterInfoViewTest, WithoutADataFolderTheTextsAreSavedAndThePictureIsNot)
{
    auto view = open_page();
    field<QLineEdit>(*view, u"phoneEdit"_s)->setText(u"0288888888"_s);
    choose(picker(*view, u"signaturePicker"_s), write_file(u"ky.png"_s));

    save(*view);

    const store::Document center = stored_center();
    EXPECT_EQ(center.get(u"phone"_s).as_text(), u"0288888888"_s);
    EXPECT_EQ(center.get(u"signature_path"_s).as_text(), u""_s);
    EXPECT_EQ(file_records(), 0);
    // Both boxes appear, success first: the texts are already stored when the picture is refused,
    // and that refusal does not undo them.
    EXPECT_EQ(box_texts(), (QStringList{u"Thành công: Cập nhật trung tâm thành công."_s,
                                        u"Lỗi: Thư mục dữ liệu chưa được cấu hình."_s}));
}

TEST_F(CenterInfoViewTest, AUserWithoutACenterIsTold)
{
    // The fixture signed in a center administrator, so that session ends before a user with no
    // center logs in.
    auth().logout();
    add_user(u"root"_s, u"SUPER_ADMIN"_s);
    // If this login failed, the page would be tested without a user, so the test stops here.
    ASSERT_TRUE(auth().login(u"root"_s, vantora::testing::TEST_PASSWORD).ok);
    CenterInfoView view(auth());
    view.refresh();

    save(view);

    EXPECT_TRUE(field<QLineEdit>(view, u"nameEdit"_s)->text().isEmpty());
    EXPECT_EQ(box_texts(), QStringList{u"Lỗi: Không xác định được trung tâm."_s});
}

} // namespace
} // namespace vantora
