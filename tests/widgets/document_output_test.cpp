/*
 * Saves generated documents as PDF files and checks the progress window, stopping, and the folder
 * that the save dialog proposes. File choices are queued in a scripted chooser and message boxes
 * are recorded, so no real dialog waits for a user. The first test stops a long save from inside
 * its own event processing and then lets a second one finish. The folder test changes the print
 * job and the FileManager singleton between cases, and therefore resets that singleton around each
 * test.
 */
#include "support/database_test.h"
#include "support/pdf_tools.h"
#include "support/recording_presenter.h"
#include "support/scripted_chooser.h"
#include "utils/file_manager.h"
#include "widgets/document_output.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

// Builds sheets numbered from 1 whose text is short enough for one page each, so the page count of
// the finished file equals count.
documents::DocumentBuilder sheets(int count)
{
    documents::DocumentBuilder builder({.name = u"Ánh Dương"_s},
                                       documents::DocumentBuilder::a5_portrait());
    for (int i = 1; i <= count; ++i)
        builder.add_sheet({.title = u"THÔNG BÁO HỌC PHÍ"_s,
                           .subtitle = u"Số %1"_s.arg(i),
                           .body_html = u"<p>Học sinh số %1</p>"_s.arg(i),
                           .signatures = {},
                           .stamp = {}});
    return builder;
}

// A long document is written under a progress window whose events keep flowing, so the user
// can stop it; stopped, it leaves no file and says so.
TEST(DocumentOutput, ALongDocumentShowsItsProgressAndCanBeStopped)
{
    ScopedPresenter presenter;
    ScopedChooser chooser;
    QTemporaryDir folder;
    QWidget window;
    window.show();
    const QString stopped = folder.filePath(u"stopped.pdf"_s);
    const QString whole = folder.filePath(u"whole.pdf"_s);
    // Used in order: the first save is sent to stopped.pdf, the second to whole.pdf.
    chooser->answers = {stopped, whole};

    bool seen = false;
    // save_document_pdf does not return until it is done, so this callback can run only if events
    // are processed during the save. It is queued beforehand and finds the progress window as a
    // child of the window. If the window is missing, the assertion leaves only the callback, and
    // seen stays false for the check after the save.
    QTimer::singleShot(0, &window, [&] {
        auto *progress = window.findChild<QProgressDialog *>(u"documentProgress"_s);
        ASSERT_NE(progress, nullptr);
        seen = true;
        // One step for each of the 40 sheets.
        EXPECT_EQ(progress->maximum(), 40);
        EXPECT_EQ(progress->windowModality(), Qt::WindowModal);
        progress->cancel();
    });
    // An empty path is the sign that nothing was saved.
    EXPECT_TRUE(save_document_pdf(&window, sheets(40), u"TB.pdf"_s).isEmpty());
    EXPECT_TRUE(seen);
    EXPECT_FALSE(QFileInfo::exists(stopped));
    // Asserted first because last() must not be called on an empty list.
    ASSERT_FALSE(presenter->boxes.isEmpty());
    EXPECT_EQ(presenter->boxes.last().text, u"Đã dừng, chưa lưu file stopped.pdf."_s);
    EXPECT_EQ(presenter->boxes.last().icon, QMessageBox::Warning);

    // No timer is queued this time, so the same document runs to its end and the chosen path comes
    // back.
    EXPECT_EQ(save_document_pdf(&window, sheets(40), u"TB.pdf"_s), whole);
    EXPECT_EQ(pdf_page_count(whole), 40);
    // Looked up by the name used in the callback above: once the save is over, no progress window
    // may remain among the window's children.
    EXPECT_EQ(window.findChild<QProgressDialog *>(u"documentProgress"_s), nullptr);
}

// Gives each test its own base folder and a FileManager that has not yet taken up a data folder.
class DocumentFolders : public BaseDirTest
{
protected:
    void SetUp() override
    {
        BaseDirTest::SetUp();
        // BASE_DIR is fresh, so the installation file names no data folder.
        FileManager::reset_for_tests();
    }
    void TearDown() override
    {
        // FileManager is a singleton that outlives the test, so it must forget the folder before
        // the base fixture takes it away.
        FileManager::reset_for_tests();
        BaseDirTest::TearDown();
    }

    // Only forms the path below the base folder; the folder itself is not created here.
    QString data_folder() const { return QDir(base_dir_.path()).filePath(u"data"_s); }
};

// "Lưu PDF" proposes a job's document in its subfolder of the data folder (the reports one unless
// the job says otherwise), or in the documents folder when there is no data folder; the file
// goes where the user chose.
TEST_F(DocumentFolders, SavingProposesTheJobsSubfolder)
{
    ScopedPresenter presenter;
    ScopedChooser chooser;
    QWidget window;
    auto *button = new QPushButton(u"In giấy khen"_s, &window);
    std::optional<PrintJob> job;
    // The callback captures job by reference and hands over its current value, so the menu is
    // attached once and each case below only replaces the job.
    attach_print_menu(button, [&] { return job; });
    QAction *save = button->menu()->findChild<QAction *>(u"savePdfAction"_s);
    ASSERT_NE(save, nullptr);
    const QString documents_folder =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);

    struct Case
    {
        bool data;
        std::optional<QString> subfolder; // nullopt: the job's default
        QString proposed_folder;          // below the data folder, or the documents folder
    };
    // The case without a data folder comes last, because the check after the loop relies on the
    // state it leaves.
    const Case cases[] = {
        {true, std::nullopt, u"reports"_s},
        {true, CERTIFICATES_SUBFOLDER, u"certificates"_s},
        {false, CERTIFICATES_SUBFOLDER, documents_folder},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.proposed_folder.toStdString());
        if (c.data) {
            ASSERT_TRUE(FileManager::instance().set_data_folder(data_folder()).ok);
        } else {
            // Both steps are needed to get back to having no data folder: the singleton forgets it
            // and the folder left by the earlier cases is deleted.
            FileManager::reset_for_tests();
            ASSERT_TRUE(QDir(data_folder()).removeRecursively());
        }
        job = PrintJob{sheets(1), u"GiayKhen_Nguyen_Van_An_05-2024.pdf"_s};
        // Assigned only when the case names a subfolder, so the first case tests the job's own
        // default.
        if (c.subfolder)
            job->subfolder = *c.subfolder;
        // Lies outside the proposed folder, which shows that the proposal does not decide where
        // the file goes.
        const QString chosen = QDir(base_dir_.path()).filePath(u"chosen.pdf"_s);
        chooser->answers = {chosen};
        save->trigger();
        ASSERT_FALSE(chooser->calls.isEmpty());
        // With a data folder the case gives a name below it, such as data/reports; without one it
        // already holds the complete documents path.
        const QString folder =
            c.data ? QDir(data_folder()).filePath(c.proposed_folder) : c.proposed_folder;
        // The dialog may be given native separators, which are backslashes on Windows, so the path
        // is normalised before comparing. Despite its name, dir also carries the proposed file
        // name.
        EXPECT_EQ(QDir::fromNativeSeparators(chooser->calls.last().dir),
                  QDir(folder).filePath(u"GiayKhen_Nguyen_Van_An_05-2024.pdf"_s));
        EXPECT_EQ(pdf_page_count(chosen), 1);
        // All cases write to the same path, so a file left here could let the next case pass
        // without saving anything.
        ASSERT_TRUE(QFile::remove(chosen));
    }
    // The last case left no data folder, so the reports path has to fall back to the documents
    // folder too.
    EXPECT_EQ(QDir::fromNativeSeparators(in_reports_folder(u"BC.pdf"_s)),
              QDir(documents_folder).filePath(u"BC.pdf"_s));
}

} // namespace
} // namespace vantora::testing
