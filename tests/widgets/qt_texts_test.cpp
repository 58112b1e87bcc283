/*
 * Guards the Vietnamese wording of texts that Qt itself supplies: standard buttons, the line
 * edit's context menu, the file dialog and the calendar. Each test builds a plain Qt widget and
 * reads its texts back, so the translations and the default locale must be in place before these
 * tests start.
 */
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

QStringList action_texts(const QMenu &menu)
{
    QStringList texts;
    // Qt may append the shortcut to an action's text after a tab; the first section keeps the name
    // alone.
    for (const QAction *action : menu.actions())
        if (!action->isSeparator())
            texts << action->text().section(u'\t', 0, 0);
    return texts;
}

TEST(QtTexts, QuestionButtonsAreVietnamese)
{
    QMessageBox box(QMessageBox::Question, u"Xác nhận"_s, u"Xóa?"_s,
                    QMessageBox::Yes | QMessageBox::No);
    // The ampersand marks the keyboard mnemonic and is part of text().
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), u"&Có"_s);
    EXPECT_EQ(box.button(QMessageBox::No)->text(), u"&Không"_s);
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), u"Hủy"_s);
}

TEST(QtTexts, TextFieldsContextMenusAreVietnamese)
{
    QLineEdit edit(u"Nguyễn Văn An"_s);
    // createStandardContextMenu leaves the menu to the caller to delete.
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    EXPECT_EQ(action_texts(*menu),
              (QStringList{u"&Hoàn tác"_s, u"&Làm lại"_s, u"Cắ&t"_s, u"&Sao chép"_s, u"&Dán"_s,
                           u"Xóa"_s, u"Chọn tất cả"_s}));
}

TEST(QtTexts, FileDialogsAndTheCalendarAreVietnamese)
{
    QFileDialog dialog(nullptr, u"Chọn file"_s);
    // A native dialog would have no Qt child widgets to search.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Save mode gives the box a Save button in place of Open.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    auto *box = dialog.findChild<QDialogButtonBox *>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->button(QDialogButtonBox::Save)->text(), u"&Lưu"_s);
    EXPECT_EQ(box->button(QDialogButtonBox::Cancel)->text(), u"Hủy"_s);
    QStringList labels;
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        labels << label->text();
    // A failure prints the labels that were found.
    EXPECT_TRUE(labels.contains(u"Tìm trong:"_s)) << labels.join(u", "_s).toStdString();
    EXPECT_TRUE(labels.contains(u"&Tên file:"_s)) << labels.join(u", "_s).toStdString();

    QCalendarWidget calendar;
    EXPECT_EQ(calendar.locale().monthName(7), u"tháng 7"_s);
    EXPECT_EQ(calendar.firstDayOfWeek(), Qt::Monday);
}

} // namespace
} // namespace vantora
