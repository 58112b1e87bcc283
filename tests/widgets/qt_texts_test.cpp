/*
 * Checks that the texts Qt itself supplies, in buttons, menus, dialogs and the calendar, come out
 * in Vietnamese. The first three tests read the widgets directly and install no translator or
 * locale, so the application must have been set up before they run. The last one works from the
 * other side: a recording translator collects what the print and file dialogs ask for, and each
 * entry is then looked up in the program's Qt translation, apart from those that reads_the_same
 * lets through.
 */
#include <QApplication>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

// Separators are skipped, and the shortcut that Qt appends after a tab is cut off: "&Dán\tCtrl+V"
// becomes "&Dán". The ampersand that marks the mnemonic stays.
QStringList action_texts(const QMenu &menu)
{
    QStringList texts;
    for (const QAction *action : menu.actions())
        if (!action->isSeparator())
            texts << action->text().section(u'\t', 0, 0);
    return texts;
}

TEST(QtTexts, QuestionButtonsAreVietnamese)
{
    QMessageBox box(QMessageBox::Question, u"Xác nhận"_s, u"Xóa?"_s,
                    QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), u"&Có"_s);
    EXPECT_EQ(box.button(QMessageBox::No)->text(), u"&Không"_s);
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), u"Hủy"_s);
}

TEST(QtTexts, TextFieldsContextMenusAreVietnamese)
{
    QLineEdit edit(u"Nguyễn Văn An"_s);
    // createStandardContextMenu() hands the menu over to the caller, hence the unique_ptr.
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    EXPECT_EQ(action_texts(*menu),
              (QStringList{u"&Hoàn tác"_s, u"&Làm lại"_s, u"Cắ&t"_s, u"&Sao chép"_s, u"&Dán"_s,
                           u"Xóa"_s, u"Chọn tất cả"_s}));
}

TEST(QtTexts, FileDialogsAndTheCalendarAreVietnamese)
{
    QFileDialog dialog(nullptr, u"Chọn file"_s);
    // A native dialog has no child widgets to search, so the buttons and labels below exist only
    // with Qt's own.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    auto *box = dialog.findChild<QDialogButtonBox *>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->button(QDialogButtonBox::Save)->text(), u"&Lưu"_s);
    EXPECT_EQ(box->button(QDialogButtonBox::Cancel)->text(), u"Hủy"_s);
    QStringList labels;
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        labels << label->text();
    // On failure the labels that were found are printed, which shows what the text turned into.
    EXPECT_TRUE(labels.contains(u"Tìm trong:"_s)) << labels.join(u", "_s).toStdString();
    EXPECT_TRUE(labels.contains(u"&Tên file:"_s)) << labels.join(u", "_s).toStdString();

    QCalendarWidget calendar;
    EXPECT_EQ(calendar.locale().monthName(7), u"tháng 7"_s);
    EXPECT_EQ(calendar.firstDayOfWeek(), Qt::Monday);
}

// Answers nothing and keeps what Qt asked for: installed last, it is asked first.
class AskedTexts : public QTranslator
{
public:
    // Byte arrays rather than the pointers passed in, so the entries hold their own copies when
    // they are looked up later.
    struct Text
    {
        QByteArray context, source, disambiguation;
    };

    // Returning a null string makes Qt go on to the next translator, so the dialogs still get
    // their usual texts while this one listens.
    QString translate(const char *context, const char *source, const char *disambiguation,
                      int) const override
    {
        asked.append({context, source, disambiguation});
        return {};
    }
    // The base class reports itself empty when no translation file is loaded, and
    // installTranslator() then returns false.
    bool isEmpty() const override { return false; }

    // Mutable because translate() is const. A text asked for twice is stored twice; duplicates are
    // dropped from the final report.
    mutable QList<Text> asked;
};

// Key names, the names of the paper sizes and texts without words read the same in Vietnamese.
bool reads_the_same(const AskedTexts::Text &text)
{
    static const QSet<QByteArray> contexts = {"QShortcut", "QGuiApplication", "QPageSize"};
    static const QSet<QByteArray> sources = {"Form", "...", "Alt+Left", "Alt+Right", "Alt+Up"};
    if (contexts.contains(text.context) || sources.contains(text.source))
        return true;
    // Two ASCII letters in a row count as a word: "%1 x %2" has none and passes, while "OK" has
    // and needs a translation.
    return !QString::fromUtf8(text.source).contains(QRegularExpression(u"[A-Za-z]{2}"_s));
}

TEST(QtTexts, EveryTextOfThePrintAndFileDialogsIsTranslated)
{
    QTemporaryDir folder;
    // One subfolder gives the file dialog a row whose type can be read.
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"Lớp 6A"_s));
    AskedTexts asked;
    // Must come before the dialogs are built, since many of their texts are requested in the
    // constructors.
    QCoreApplication::installTranslator(&asked);
    {
        QPrinter printer;
        QPrintDialog dialog(&printer);
        dialog.show();
        // The printer's properties (paper, margins, job) open over it.
        QTimer closer;
        // The print dialog itself is left alone by the comparison with &dialog; any other modal
        // dialog is rejected.
        QObject::connect(&closer, &QTimer::timeout, [&dialog] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *properties = qobject_cast<QDialog *>(modal); properties && modal != &dialog)
                properties->reject();
        });
        // Started before the click, because click() does not return while the properties dialog is
        // running modally. The timer repeats, so it does not matter on which tick that dialog
        // appears.
        closer.start(10);
        auto *properties = dialog.findChild<QPushButton *>(u"properties"_s);
        ASSERT_NE(properties, nullptr);
        properties->click();

        QFileDialog files(nullptr, u"Chọn file"_s, folder.path());
        files.setOption(QFileDialog::DontUseNativeDialog);
        files.show();
        auto *list = files.findChild<QTreeView *>(u"treeView"_s);
        QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), 1);
        // The value is thrown away: reading the type column of the folder is what makes the model
        // ask for that text.
        list->model()->index(0, 2, list->rootIndex()).data();
    }
    // The inner block has ended, so both dialogs are gone before recording stops.
    QCoreApplication::removeTranslator(&asked);

    // Loaded but not installed, so the lookups below see this file alone, with no other translator
    // filling a gap.
    QTranslator program;
    ASSERT_TRUE(program.load(u":/vantora/i18n/qt_vi.qm"_s));
    QStringList missing;
    for (const AskedTexts::Text &text : std::as_const(asked.asked))
        if (!reads_the_same(text) &&
            program.translate(text.context, text.source, text.disambiguation).isEmpty())
            missing << QString::fromUtf8(text.context + " / " + text.source);
    missing.removeDuplicates();
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u"\n"_s).toStdString();
    // The properties were built too.
    EXPECT_TRUE(std::any_of(asked.asked.cbegin(), asked.asked.cend(),
                            [](const auto &text) { return text.context == "QPageSetupWidget"; }));
}

} // namespace
} // namespace vantora
