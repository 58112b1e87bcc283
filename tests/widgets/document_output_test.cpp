#include "support/pdf_tools.h"
#include "support/recording_presenter.h"
#include "support/scripted_chooser.h"
#include "widgets/document_output.h"

#include <QFileInfo>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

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
    chooser->answers = {stopped, whole};

    bool seen = false;
    QTimer::singleShot(0, &window, [&] {
        auto *progress = window.findChild<QProgressDialog *>(u"documentProgress"_s);
        ASSERT_NE(progress, nullptr);
        seen = true;
        EXPECT_EQ(progress->maximum(), 40);
        EXPECT_EQ(progress->windowModality(), Qt::WindowModal);
        progress->cancel();
    });
    EXPECT_TRUE(save_document_pdf(&window, sheets(40), u"TB.pdf"_s).isEmpty());
    EXPECT_TRUE(seen);
    EXPECT_FALSE(QFileInfo::exists(stopped));
    ASSERT_FALSE(presenter->boxes.isEmpty());
    EXPECT_EQ(presenter->boxes.last().text, u"Đã dừng, chưa lưu file stopped.pdf."_s);
    EXPECT_EQ(presenter->boxes.last().icon, QMessageBox::Warning);

    EXPECT_EQ(save_document_pdf(&window, sheets(40), u"TB.pdf"_s), whole);
    EXPECT_EQ(pdf_page_count(whole), 40);
    EXPECT_EQ(window.findChild<QProgressDialog *>(u"documentProgress"_s), nullptr);
}

} // namespace
} // namespace vantora::testing
