/*
 * Tests the message helpers at two levels. The fixture-based tests open real QMessageBox windows:
 * when_shown queues an answer, the helper blocks in the box's event loop, and the queued step
 * copies the box's properties into seen_ before closing it, so the checks can run after the helper
 * returns. The last test installs a recording presenter instead and checks that the helpers all go
 * through it.
 */
#include "widgets/message_box.h"

#include "support/printers.h"
#include "support/recording_presenter.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

// Runs the production presenter's real QMessageBox; `answer` acts on the box once it is shown.
class QMessageBoxTest : public ::testing::Test
{
protected:
    // Passing nullptr selects the production presenter; the one it replaces is handed back and
    // kept for TearDown.
    void SetUp() override { previous_ = set_message_presenter(nullptr); }
    void TearDown() override { set_message_presenter(std::move(previous_)); }

    // Call this before the helper that opens the box, since the helper does not return until the
    // box is closed. `answer` has to close the box, or the test would hang.
    void when_shown(std::function<void(QMessageBox *)> answer)
    {
        QTimer::singleShot(0, qApp, [this, answer] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            // Everything is copied before `answer` runs, because closing the box ends the time in
            // which the test can reach it.
            seen_.icon = box->icon();
            seen_.title = box->windowTitle();
            seen_.text = box->text();
            seen_.buttons = box->standardButtons();
            seen_.default_button = box->standardButton(box->defaultButton());
            seen_.escape_button =
                box->standardButton(qobject_cast<QAbstractButton *>(box->escapeButton()));
            seen_.text_format = box->textFormat();
            seen_.modal = box->isModal();
            answer(box);
        });
    }

    // The starting values differ from what the tests expect, so a box that never appeared fails
    // the checks and cannot pass by chance.
    struct Seen
    {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton default_button = QMessageBox::NoButton;
        QMessageBox::StandardButton escape_button = QMessageBox::NoButton;
        Qt::TextFormat text_format = Qt::AutoText;
        bool modal = false;
    } seen_;

private:
    std::unique_ptr<MessagePresenter> previous_;
};

struct ConfirmCase
{
    const char *name;
    // Acts on the live box as a user would, by a click, a key or closing the window.
    std::function<void(QMessageBox *)> answer;
    bool expected;
};

class ConfirmAnswerTest : public QMessageBoxTest, public ::testing::WithParamInterface<ConfirmCase>
{
};

TEST_P(ConfirmAnswerTest, OnlyYesConfirms)
{
    when_shown(GetParam().answer);
    // Blocks until the queued answer has closed the box, so seen_ is filled by the next line.
    const bool answer = confirm(nullptr, u"Xác nhận"_s, u"Bạn có chắc muốn xóa file này?"_s);
    EXPECT_EQ(answer, GetParam().expected);
    EXPECT_EQ(seen_.icon, QMessageBox::Question);
    EXPECT_EQ(seen_.title, u"Xác nhận"_s);
    EXPECT_EQ(seen_.buttons, QMessageBox::Yes | QMessageBox::No);
    // No is both the default and the escape button, which is why pressing Enter at once or closing
    // the window declines a deletion.
    EXPECT_EQ(seen_.default_button, QMessageBox::No);
    EXPECT_EQ(seen_.escape_button, QMessageBox::No);
    EXPECT_TRUE(seen_.modal);
}

// Yes is the one case that expects true. Escape, Enter and the window button never click No
// themselves, yet must end with the same result.
INSTANTIATE_TEST_SUITE_P(
    Answers, ConfirmAnswerTest,
    ::testing::Values(
        ConfirmCase{"Yes", [](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); }, true},
        ConfirmCase{"No", [](QMessageBox *box) { box->button(QMessageBox::No)->click(); }, false},
        ConfirmCase{"Escape", [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); },
                    false},
        ConfirmCase{"EnterStraightAway",
                    [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Return); }, false},
        ConfirmCase{"WindowButton", [](QMessageBox *box) { box->close(); }, false}),
    [](const auto &info) { return std::string(info.param.name); });

struct ReportCase
{
    const char *name;
    // A plain function pointer is enough because the three report helpers share one signature,
    // which lets one test body cover them.
    void (*show)(QWidget *, const QString &, const QString &);
    QMessageBox::Icon icon;
};

class ReportBoxTest : public QMessageBoxTest, public ::testing::WithParamInterface<ReportCase>
{
};

TEST_P(ReportBoxTest, ShowsOneOkButtonAndThePlainMessage)
{
    // A quoted name that looks like markup must come out as typed, line breaks kept.
    const QString message = u"Tạo trung tâm '<b>ABC</b>' thành công.\nDòng hai"_s;
    // Return presses the default button, here OK, and that ends the call.
    when_shown([](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Return); });
    GetParam().show(nullptr, u"Thành công"_s, message);
    EXPECT_EQ(seen_.icon, GetParam().icon);
    EXPECT_EQ(seen_.title, u"Thành công"_s);
    EXPECT_EQ(seen_.text, message);
    // With Qt::AutoText, Qt could take the <b> tags for rich text, hide them and fold the line
    // break into a space.
    EXPECT_EQ(seen_.text_format, Qt::PlainText);
    EXPECT_EQ(seen_.buttons, QMessageBox::Ok);
    EXPECT_EQ(seen_.default_button, QMessageBox::Ok);
    EXPECT_TRUE(seen_.modal);
}

INSTANTIATE_TEST_SUITE_P(Boxes, ReportBoxTest,
                         ::testing::Values(ReportCase{"Info", show_info, QMessageBox::Information},
                                           ReportCase{"Warning", show_warning,
                                                      QMessageBox::Warning},
                                           ReportCase{"Error", show_error, QMessageBox::Critical}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(QMessageBoxTest, BoxWithAParentBelongsToItsWindow)
{
    QWidget window;
    window.show();
    QWidget *box_parent = nullptr;
    // Capturing locals by reference works here because show_warning returns after the answer has
    // run.
    when_shown([&](QMessageBox *box) {
        // The parent is read while the box is still open.
        box_parent = box->parentWidget();
        box->button(QMessageBox::Ok)->click();
    });
    show_warning(&window, u"Lỗi"_s, u"Không tìm thấy trung tâm."_s);
    EXPECT_EQ(box_parent, &window);
}

TEST(MessagePresenter, HelpersRouteThroughTheInstalledPresenter)
{
    testing::ScopedPresenter presenter;
    // One answer for two confirmations: the first takes true, and the second finds none left and
    // gets false.
    presenter->answers = {true};
    show_info(nullptr, u"Thành công"_s, u"a"_s);
    show_warning(nullptr, u"Lỗi"_s, u"b"_s);
    show_error(nullptr, u"Lỗi"_s, u"c"_s);
    EXPECT_TRUE(confirm(nullptr, u"Xác nhận"_s, u"d"_s));
    EXPECT_FALSE(confirm(nullptr, u"Xác nhận"_s, u"e"_s));
    // Reports and questions are recorded together in call order. ASSERT guards the indexing below.
    ASSERT_EQ(presenter->boxes.size(), 5);
    const QMessageBox::Icon icons[] = {QMessageBox::Information, QMessageBox::Warning,
                                       QMessageBox::Critical, QMessageBox::Question,
                                       QMessageBox::Question};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(presenter->boxes[i].icon, icons[i]);
    EXPECT_EQ(presenter->boxes[2].text, u"c"_s);
}

} // namespace
} // namespace vantora
