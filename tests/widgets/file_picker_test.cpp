/*
 * Drives the file picker widget without opening dialogs: a scripted chooser supplies the chosen
 * paths and a recording presenter catches the warnings. A choice goes from the queued answer
 * through a click on the choose button to the extension check, and ends either in a new path,
 * label and signal or in a warning that leaves the old state alone. set_file_path takes a second
 * route that skips both the check and the signal. The later tests follow the preview, which exists
 * when the constructor asks for it.
 */
#include "widgets/file_picker.h"

#include "support/printers.h"
#include "support/recording_presenter.h"
#include "support/scripted_chooser.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

const QString IMAGE_FILTER = u"Ảnh (*.png *.jpg *.jpeg *.webp)"_s;

class FilePickerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // Chooses `path` through the picker's dialog.
    void choose(FilePickerWidget &picker, const QString &path)
    {
        // The answer goes in before the click, because the click asks the chooser at once and
        // finding no answer counts as a cancel.
        chooser_->answers.push_back(path);
        button(picker, "chooseButton")->click();
    }

    static QPushButton *button(FilePickerWidget &picker, const char *name)
    {
        return picker.findChild<QPushButton *>(QString::fromLatin1(name));
    }
    // Gives nullptr when no child has that name, which StartsEmpty relies on to show that there is
    // no preview label.
    static QLabel *label(FilePickerWidget &picker, const char *name)
    {
        return picker.findChild<QLabel *>(QString::fromLatin1(name));
    }

    // Saves a solid image under the temporary directory. QImage::save picks the format from the
    // suffix, so a .jpg name gives a JPEG and a .png name a PNG.
    QString write_image(const QString &name, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = dir_.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // Writes the bytes as they are, whatever the suffix promises. The QFile closes as it leaves
    // scope, so the content is on disk before the caller uses the path.
    QString write_bytes(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // GoogleTest builds a new fixture for every test, so files, queued answers and recorded boxes
    // do not carry over.
    QTemporaryDir dir_;
    testing::ScopedChooser chooser_;
    testing::ScopedPresenter presenter_;
};

TEST_F(FilePickerTest, StartsEmpty)
{
    FilePickerWidget picker;
    EXPECT_TRUE(picker.file_path().isEmpty());
    EXPECT_EQ(label(picker, "pathLabel")->text(), u"Chưa chọn file"_s);
    EXPECT_EQ(button(picker, "chooseButton")->text(), u"Chọn file"_s);
    EXPECT_EQ(button(picker, "chooseButton")->property("class").toString(), u"outline"_s);
    EXPECT_EQ(button(picker, "clearButton")->text(), u"Xóa"_s);
    EXPECT_EQ(button(picker, "clearButton")->property("class").toString(), u"secondary"_s);
    EXPECT_TRUE(button(picker, "clearButton")->isHidden());
    // Without the third constructor argument the preview label is not created at all, as opposed
    // to the clear button, which exists but is hidden.
    EXPECT_EQ(label(picker, "previewLabel"), nullptr);
}

TEST_F(FilePickerTest, DialogUsesTheFixedCaptionAndTheWidgetsFilter)
{
    FilePickerWidget picker(u"Chọn logo"_s, IMAGE_FILTER, true);
    // Nothing is queued, so the click ends as a cancel, but the chooser still records what it was
    // asked.
    button(picker, "chooseButton")->click();
    ASSERT_EQ(chooser_->calls.size(), 1);
    // The text given to the constructor, "Chọn logo", does not reach the dialog.
    EXPECT_EQ(chooser_->calls[0].caption, u"Chọn file"_s);
    EXPECT_TRUE(chooser_->calls[0].dir.isEmpty());
    EXPECT_EQ(chooser_->calls[0].filter, IMAGE_FILTER);
}

struct ChoiceCase
{
    const char *name;
    bool image_filter;
    const char *file;
    const char *refusal; // nullptr when accepted
};

class FilePickerChoiceTest : public FilePickerTest, public ::testing::WithParamInterface<ChoiceCase>
{
};

// Starts from an earlier path so that both outcomes show: a refusal must leave path and label as
// they were, and an acceptance must replace them and signal once.
TEST_P(FilePickerChoiceTest, AcceptsOrRefusesByExtension)
{
    const ChoiceCase &c = GetParam();
    FilePickerWidget picker(u"Chọn file"_s,
                            c.image_filter ? IMAGE_FILTER : FilePickerWidget::DEFAULT_FILTER);
    const QString previous = dir_.filePath(u"truoc.png"_s);
    picker.set_file_path(previous);
    QSignalSpy selected(&picker, &FilePickerWidget::file_selected);
    // The file is never created, so the result rests on its name alone.
    const QString path = dir_.filePath(QString::fromUtf8(c.file));

    choose(picker, path);

    if (c.refusal) {
        // ASSERT stops the test here if no box was recorded, since the next lines index the first
        // one.
        ASSERT_EQ(presenter_->boxes.size(), 1);
        EXPECT_EQ(presenter_->boxes[0].icon, QMessageBox::Warning);
        EXPECT_EQ(presenter_->boxes[0].title, u"Lỗi"_s);
        EXPECT_EQ(presenter_->boxes[0].text, QString::fromUtf8(c.refusal));
        EXPECT_EQ(picker.file_path(), previous);
        EXPECT_EQ(label(picker, "pathLabel")->text(), u"truoc.png"_s);
        EXPECT_EQ(selected.count(), 0);
    } else {
        EXPECT_TRUE(presenter_->boxes.isEmpty());
        EXPECT_EQ(picker.file_path(), path);
        EXPECT_EQ(label(picker, "pathLabel")->text(), QString::fromUtf8(c.file));
        EXPECT_FALSE(button(picker, "clearButton")->isHidden());
        ASSERT_EQ(selected.count(), 1);
        EXPECT_EQ(selected[0][0].toString(), path);
    }
}

// A PDF passes although the image filter does not list it, and ".PNG" shows that case is ignored.
// "README" and ".png" both count as having no extension, the second because its leading dot marks
// a hidden file, so the message quotes ''. The same setup.exe is refused under the image filter
// and accepted under the default one.
INSTANTIATE_TEST_SUITE_P(
    Extensions, FilePickerChoiceTest,
    ::testing::Values(
        ChoiceCase{"PdfWithImageFilter", true, "hop_dong.pdf", nullptr},
        ChoiceCase{"UpperCaseImage", true, "ẢNH.PNG", nullptr},
        ChoiceCase{"ExeWithImageFilter", true, "setup.exe", "Định dạng '.exe' không được hỗ trợ."},
        ChoiceCase{"NoExtensionWithImageFilter", true, "README", "Định dạng '' không được hỗ trợ."},
        ChoiceCase{"HiddenFileWithImageFilter", true, ".png", "Định dạng '' không được hỗ trợ."},
        ChoiceCase{"ExeWithDefaultFilter", false, "setup.exe", nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(FilePickerTest, CancellingKeepsTheChoice)
{
    FilePickerWidget picker;
    const QString path = dir_.filePath(u"a.pdf"_s);
    choose(picker, path);
    // Created after the first choice, so the signal of that choice is not counted.
    QSignalSpy selected(&picker, &FilePickerWidget::file_selected);
    button(picker, "chooseButton")->click(); // the chooser has no answer: cancelled
    EXPECT_EQ(picker.file_path(), path);
    EXPECT_EQ(label(picker, "pathLabel")->text(), u"a.pdf"_s);
    EXPECT_EQ(selected.count(), 0);
}

TEST_F(FilePickerTest, SetFilePathShowsAKnownPathWithoutCheckOrSignal)
{
    FilePickerWidget picker(u"Chọn logo"_s, IMAGE_FILTER, true);
    QSignalSpy selected(&picker, &FilePickerWidget::file_selected);
    const QString stored = dir_.filePath(u"missing.exe"_s);
    picker.set_file_path(stored);
    EXPECT_EQ(picker.file_path(), stored);
    EXPECT_EQ(label(picker, "pathLabel")->text(), u"missing.exe"_s);
    EXPECT_FALSE(button(picker, "clearButton")->isHidden());
    // The path is kept although the file is missing and .exe would be refused in the dialog; with
    // no image to show, the preview falls back to the suffix in capitals.
    EXPECT_EQ(label(picker, "previewLabel")->text(), u".EXE"_s);
    // An empty path is ignored and does not act as a clear; forgetting the choice goes through the
    // clear button.
    picker.set_file_path({});
    EXPECT_EQ(picker.file_path(), stored);
    EXPECT_EQ(selected.count(), 0);
    EXPECT_TRUE(presenter_->boxes.isEmpty());
}

TEST_F(FilePickerTest, ClearForgetsTheChoice)
{
    FilePickerWidget picker(u"Chọn logo"_s, IMAGE_FILTER, true);
    choose(picker, write_image(u"logo.png"_s, 40, 40));
    // Proves there was an image to lose, otherwise the null pixmap checked below would say
    // nothing.
    ASSERT_FALSE(label(picker, "previewLabel")->pixmap().isNull());
    button(picker, "clearButton")->click();
    EXPECT_TRUE(picker.file_path().isEmpty());
    EXPECT_EQ(label(picker, "pathLabel")->text(), u"Chưa chọn file"_s);
    EXPECT_TRUE(button(picker, "clearButton")->isHidden());
    EXPECT_TRUE(label(picker, "previewLabel")->pixmap().isNull());
    EXPECT_EQ(label(picker, "previewLabel")->text(), u"Xem trước"_s);
}

TEST_F(FilePickerTest, PreviewScalesImagesAndNamesOtherKinds)
{
    FilePickerWidget picker(u"Chọn logo"_s, IMAGE_FILTER, true);
    QLabel *preview = label(picker, "previewLabel");
    EXPECT_EQ(preview->size(), QSize(120, 120));
    EXPECT_EQ(preview->text(), u"Xem trước"_s);

    choose(picker, write_image(u"wide.png"_s, 300, 150));
    // The width is the limit: 120/300 = 0.4, and 150 * 0.4 = 60, so the image fits the 120 square
    // with its proportions kept.
    EXPECT_EQ(preview->pixmap().size(), QSize(120, 60));

    choose(picker, dir_.filePath(u"bao_cao.pdf"_s));
    EXPECT_TRUE(preview->pixmap().isNull());
    EXPECT_EQ(preview->text(), u".PDF"_s);

    // set_file_path is used because choosing a name without extension is refused under this
    // filter. The preview text becomes empty and does not return to the placeholder.
    picker.set_file_path(dir_.filePath(u"khong_duoi"_s));
    EXPECT_EQ(preview->text(), QString());
}

TEST_F(FilePickerTest, UnreadableImageKeepsThePreviousPreview)
{
    FilePickerWidget picker(u"Chọn logo"_s, IMAGE_FILTER, true);
    QLabel *preview = label(picker, "previewLabel");
    choose(picker, write_image(u"tall.jpg"_s, 60, 240));
    // Here the height is the limit: 120/240 = 0.5, so 60 becomes 30.
    ASSERT_EQ(preview->pixmap().size(), QSize(30, 120));

    // The name passes the extension check but the content cannot be decoded. Path and label
    // therefore move on to the new file while the preview still shows the 30x120 image.
    const QString damaged = write_bytes(u"hong.png"_s, "\x89PNG not really");
    choose(picker, damaged);
    EXPECT_EQ(picker.file_path(), damaged);
    EXPECT_EQ(label(picker, "pathLabel")->text(), u"hong.png"_s);
    EXPECT_EQ(preview->pixmap().size(), QSize(30, 120));
}

} // namespace
} // namespace vantora
