/*
 * Drives the message settings, outbox and class message screens as a user would, against the test
 * database and, where mail is involved, a local mail server. Most tests sign in, store settings or
 * messages, press buttons, and then compare the boxes recorded by the presenter, the table cells
 * and the stored documents. Answers to questions and steps for dialogs have to be lined up before
 * the click that opens them, because the click returns after the dialog is done. Sending from the
 * outbox runs in the background instead, so those tests keep the event loop turning until the
 * table shows the result.
 */
#include "view_test.h"

#include "models/message.h"
#include "repositories/message_repository.h"
#include "repositories/student_repository.h"
#include "services/message_service.h"
#include "services/message_settings_service.h"
#include "services/server_time.h"
#include "services/tuition_service.h"
#include "support/message_peers.h"
#include "support/study_records.h"
#include "support/ui_script.h"
#include "support/widget_lookup.h"
#include "utils/id_text.h"
#include "views/classes/classes_view.h"
#include "views/messages/custom_message_dialog.h"
#include "views/messages/message_settings_group.h"
#include "views/messages/outbox_dialog.h"
#include "views/settings/settings_view.h"
#include "views/tuition/tuition_view.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

// Adds two helpers to the common view fixture: pointing the program at a local mail server, and
// looking up widgets by object name with a readable failure.
class MessagesViewTest : public ViewTest
{
protected:
    // The password and the certificate file reach the program through the environment, not through
    // the saved settings. Host, port and user are still set by the test itself. Call it before
    // sending anything.
    void use_mail_server(const LocalMailServer &server)
    {
        qputenv("SMTP_PASSWORD", QByteArray(LocalMailServer::PASSWORD));
        qputenv("SMTP_CA_FILE", server.ca_file().toLocal8Bit());
    }
    // The variables belong to the whole process, so they are removed after each test; otherwise a
    // later test would run with the password and certificate path of a server that is gone.
    void TearDown() override
    {
        qunsetenv("SMTP_PASSWORD");
        qunsetenv("SMTP_CA_FILE");
        ViewTest::TearDown();
    }
    // Searches the whole widget tree under the parent. A missing widget is reported by its name,
    // which findChild alone would not tell. It has to be EXPECT and not ASSERT, since ASSERT needs
    // a function returning void and this one returns the pointer.
    template <class T> T *child(QWidget &parent, const QString &name)
    {
        T *found = parent.findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
};

TEST_F(MessagesViewTest, AnAccountantsSettingsPageHasNoChannels)
{
    sign_in(u"ACCOUNTANT"_s, add_center(u"Trung tâm A"_s, u"TTA"_s));
    SettingsView page(auth());
    page.refresh();
    // The group must not exist in the widget tree at all; a hidden or disabled group would still
    // be found here and fail the test.
    EXPECT_EQ(page.findChild<MessageSettingsGroup *>(), nullptr);
}

TEST_F(MessagesViewTest, TheCentersAdministratorSetsUpTheChannelsAndTheWords)
{
    const QString center = add_center(u"Trung tâm A"_s, u"TTA"_s);
    sign_in(u"CENTER_ADMIN"_s, center);
    SettingsView page(auth());
    page.refresh();
    ASSERT_NE(page.findChild<MessageSettingsGroup *>(), nullptr);
    child<QLineEdit>(page, u"smtpHostEdit"_s)->setText(u"mail.trungtam.vn"_s);
    child<QLineEdit>(page, u"senderAddressEdit"_s)->setText(u"hocphi@trungtam.vn"_s);
    auto *kinds = child<QComboBox>(page, u"templateKindCombo"_s);
    // Selects the kind by the data stored with the entry, so the test does not depend on the order
    // or the wording of the list.
    kinds->setCurrentIndex(kinds->findData(models::MESSAGE_ABSENCE));
    child<QPlainTextEdit>(page, u"templateTextEdit"_s)
        ->setPlainText(u"Em {ten_hoc_sinh} vắng lớp {lop} hôm {ngay}."_s);
    // Turns the combo to its first entry before saving: the absence text has to come from what the
    // group remembered, not from what the editor happens to show when the button is pressed.
    kinds->setCurrentIndex(0);
    QTest::mouseClick(child<QPushButton>(page, u"saveMessageSettingsButton"_s), Qt::LeftButton);
    // value(0) gives an empty string when no box was shown, so a missing box is a failed
    // comparison and not an out-of-range access.
    EXPECT_EQ(box_texts().value(0), u"Thành công: Đã lưu cài đặt tin nhắn."_s);

    const auto stored = MessageSettingsService().get_settings(auth().current_actor());
    // Read back through a new service object, so the check is on what was stored and not on the
    // page's own state. The test stops here if there is nothing to dereference below.
    ASSERT_TRUE(stored && stored->revision == 1);
    EXPECT_EQ(stored->data.smtp_host, u"mail.trungtam.vn"_s);
    // Only the words changed are stored; the others stay the program's.
    ASSERT_EQ(stored->data.templates.size(), 1);
    EXPECT_EQ(stored->data.template_of(models::MESSAGE_ABSENCE).text,
              u"Em {ten_hoc_sinh} vắng lớp {lop} hôm {ngay}."_s);

    // An unknown place is refused and nothing is stored.
    child<QLineEdit>(page, u"templateSubjectEdit"_s)->setText(u"Học phí {thang_sau}"_s);
    QTest::mouseClick(child<QPushButton>(page, u"saveMessageSettingsButton"_s), Qt::LeftButton);
    EXPECT_TRUE(box_texts().last().startsWith(u"Lỗi: Mẫu tin nhắn có chỗ điền không hợp lệ: "
                                              "{thang_sau}."_s))
        << box_texts().last().toStdString();
    EXPECT_EQ(MessageSettingsService().get_settings(auth().current_actor())->revision, 1);
}

TEST_F(MessagesViewTest, TheTestMessageReachesTheServerWhileTheWindowStaysUp)
{
    const LocalMailServer server;
    use_mail_server(server);
    const QString center = add_center(u"Trung tâm A"_s, u"TTA"_s);
    sign_in(u"CENTER_ADMIN"_s, center);
    MessageSettingsGroup group(auth());
    group.refresh();
    // These fields are typed and not saved: no settings were stored for this center, so the test
    // message has to be sent with what stands in the form.
    child<QLineEdit>(group, u"smtpHostEdit"_s)->setText(u"localhost"_s);
    child<QSpinBox>(group, u"smtpPortSpin"_s)->setValue(server.port());
    child<QLineEdit>(group, u"smtpUserEdit"_s)->setText(QString::fromUtf8(LocalMailServer::USER));
    child<QLineEdit>(group, u"senderAddressEdit"_s)->setText(u"hocphi@trungtam.vn"_s);
    child<QLineEdit>(group, u"testToEdit"_s)->setText(u"phuhuynh@example.vn"_s);
    // The next line reads the box without waiting. The click may return only after the server has
    // answered, even though the window stays up meanwhile.
    QTest::mouseClick(child<QPushButton>(group, u"sendTestButton"_s), Qt::LeftButton);
    EXPECT_EQ(box_texts().value(0), u"Thành công: Đã gửi thư thử đến phuhuynh@example.vn."_s);
    ASSERT_EQ(server.received().size(), 1);
    EXPECT_EQ(server.received()[0][u"subject"_s].toString(), u"Vantora: thư gửi thử"_s);
}

TEST_F(MessagesViewTest, NoticesAreQueuedFromTheTuitionPageAndSentFromTheOutbox)
{
    const LocalMailServer server;
    use_mail_server(server);
    const QString center = add_center(u"Trung tâm A"_s, u"TTA"_s);
    sign_in(u"CENTER_ADMIN"_s, center);
    const Actor admin = auth().current_actor();
    models::MessageSettingsData settings;
    settings.smtp_host = u"localhost"_s;
    settings.smtp_port = server.port();
    settings.smtp_user = QString::fromUtf8(LocalMailServer::USER);
    settings.sender_address = u"hocphi@trungtam.vn"_s;
    settings.per_minute = 600;
    ASSERT_TRUE(MessageSettingsService().save_settings(settings, 0, admin).ok);
    // The date lies years before the current month, so the class is already there for the month
    // billed below, whatever day the test runs.
    insert_tuition_class(center, QDate(2020, 1, 6));
    // The month is taken from the server's date, in the form 2031-04, and not from the clock of
    // the machine running the test.
    const QString month = server_today().toString(u"yyyy-MM"_s);
    ASSERT_TRUE(TuitionService().make_month_bills(month, {}, admin).ok);
    // One student gets a parent's address and the other stays without, so a single press has to
    // give both a queued message and a name reported as left out.
    for (store::Document &student : StudentRepository().find_all({}))
        if (student.text(u"full_name"_s) == u"Nguyễn Văn An"_s) {
            store::Document fields{{u"parent_email"_s, u"ph.an@example.vn"_s}};
            StudentRepository().update(id_text(student.get(u"_id"_s)), fields);
        }

    TuitionView page(auth());
    page.refresh();
    // Both replies are put in place before the click: the channel choice is shown first and takes
    // from choices, the question about sending now takes from answers.
    presenter_->choices.push_back(0);     // by e-mail
    presenter_->answers.push_back(false); // not now
    QTest::mouseClick(child<QPushButton>(page, u"sendNoticesButton"_s), Qt::LeftButton);
    // Index 1, because the box for choosing the channel comes before this question in the list.
    EXPECT_EQ(presenter_->boxes.value(1).text,
              u"Đã xếp 1 tin vào hàng gửi; 1 học sinh chưa có email phụ huynh: Trần Bình.\n"
              "Gửi ngay bây giờ?"_s);
    // Answering No to sending now leaves the message in the queue; it does not cancel it.
    EXPECT_EQ(MessageRepository().count({}), 1);

    OutboxDialog outbox(auth());
    auto *table = child<QTableWidget>(outbox, u"outboxTable"_s);
    // No refresh is called before this: the dialog has to fill its table when it is constructed.
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 5)->text(), u"Đang chờ"_s);
    outbox.send_queued();
    QElapsedTimer waited;
    waited.start();
    // qWait keeps the event loop running, which lets the background result reach the table; a
    // plain sleep would block it. The cell is looked up again on each turn in case the table was
    // refilled. After 20 seconds the loop gives up and the check below fails instead of the test
    // hanging.
    while (table->item(0, 5)->text() != u"Đã gửi"_s && waited.elapsed() < 20000)
        QTest::qWait(50);
    EXPECT_EQ(table->item(0, 5)->text(), u"Đã gửi"_s);
    ASSERT_EQ(server.received().size(), 1);
    const QJsonArray attachments = server.received()[0][u"attachments"_s].toArray();
    ASSERT_EQ(attachments.size(), 1);
    // The server hands attachments over as base64 text. Decoded, the data must begin with the PDF
    // signature, which shows that a real document was attached and not just a file name.
    EXPECT_TRUE(
        QByteArray::fromBase64(attachments[0][u"data"_s].toString().toLatin1()).startsWith("%PDF"));
    EXPECT_EQ(child<QLabel>(outbox, u"outboxProgressLabel"_s)->text(),
              u"Đã gửi 1 tin, lỗi 0 tin."_s);
}

// "Gửi lại" sends nothing before the user agrees when the family may have the message already:
// a sent one, or one left "sending" for over 10 minutes by an installation that stopped. One
// claimed just now is another installation's at work and offers nothing.
TEST_F(MessagesViewTest, ResendingWhatAFamilyMayHaveAlreadyIsAskedFirst)
{
    const QString center = add_center(u"Trung tâm A"_s, u"TTA"_s);
    sign_in(u"CENTER_ADMIN"_s, center);
    const QDateTime now = server_now();
    // What the three messages differ in: the address, which also identifies them later in the
    // test, the status, and the time of the last change that decides whether a "sending" one
    // counts as abandoned.
    struct Row
    {
        QString to;
        QString status;
        QDateTime updated_at;
    };
    // Against the limit of 10 minutes, or 600 seconds: the stale message was changed 660 seconds
    // ago and may be resent, the busy one 60 seconds ago and may not. The sent one is as recent as
    // the busy one, but its status alone makes it resendable.
    const QList<Row> rows = {
        {u"sent@example.vn"_s, models::MESSAGE_SENT, now.addSecs(-60)},
        {u"stale@example.vn"_s, models::MESSAGE_SENDING, now.addSecs(-11 * 60)},
        {u"busy@example.vn"_s, models::MESSAGE_SENDING, now.addSecs(-60)}};
    for (const Row &row : rows) {
        const models::MessageData data{
            models::MESSAGE_CUSTOM, models::CHANNEL_EMAIL, {},     row.to,
            u"Họp phụ huynh"_s,     u"Thứ bảy"_s,          row.to, {}};
        // The document is built as a message created an hour ago, then its status and time of
        // change are overwritten. Inserting it through the repository gives the wanted state
        // without sending anything.
        store::Document doc = build_message_doc(center, data, {}, now.addSecs(-3600));
        doc.set(u"status"_s, row.status);
        doc.set(u"updated_at"_s, store::DateTime::from_qdatetime(row.updated_at));
        MessageRepository().insert(doc);
    }
    // Reads the status from the database, so the checks below show what was really stored and not
    // what the table displays.
    const auto status_of = [](const QString &to) {
        for (const store::Document &message : MessageRepository().find_all({}))
            if (message.text(u"to"_s) == to)
                return message.text(u"status"_s);
        return QString();
    };

    OutboxDialog outbox(auth());
    auto *table = child<QTableWidget>(outbox, u"outboxTable"_s);
    ASSERT_EQ(table->rowCount(), 3);
    // Column 3 holds the address and column 8 the row's buttons. The button is looked up anew for
    // each click because a resend may rebuild the rows. The return type is written out since a
    // QPushButton pointer and nullptr would not deduce to one type.
    const auto resend_button = [table](const QString &to) -> QPushButton * {
        for (int row = 0; row < table->rowCount(); ++row)
            if (table->item(row, 3)->text() == to && table->cellWidget(row, 8))
                return table->cellWidget(row, 8)->findChild<QPushButton *>();
        return nullptr;
    };
    // The helper also gives null for an address that is not listed; the row count of 3 checked
    // above is what makes this mean a row without a button.
    EXPECT_EQ(resend_button(u"busy@example.vn"_s), nullptr);

    for (const QString &to : {u"sent@example.vn"_s, u"stale@example.vn"_s}) {
        SCOPED_TRACE(to.toStdString());
        // Both addresses of the loop are taken from rows, so the search finds one and the result
        // can be dereferenced.
        const Row row =
            *std::find_if(rows.begin(), rows.end(), [&to](const Row &r) { return r.to == to; });
        // Boxes of the previous address are dropped, so that the size checked below counts this
        // click alone.
        presenter_->boxes.clear();
        presenter_->answers = {false};
        ASSERT_NE(resend_button(to), nullptr);
        QTest::mouseClick(resend_button(to), Qt::LeftButton);
        // Exactly one box: the question. A second one would mean that something was done although
        // the answer was No.
        ASSERT_EQ(presenter_->boxes.size(), 1);
        EXPECT_EQ(presenter_->boxes[0].title, u"Gửi lại"_s);
        EXPECT_EQ(status_of(to), row.status);

        presenter_->answers = {true};
        QTest::mouseClick(resend_button(to), Qt::LeftButton);
        EXPECT_EQ(status_of(to), models::MESSAGE_QUEUED);
        EXPECT_EQ(presenter_->boxes.last().text, u"Đã xếp lại tin nhắn vào hàng gửi."_s);
    }
    // Nor does the server take it back for a screen that showed it long ago.
    for (const store::Document &message : MessageRepository().find_all({}))
        if (message.text(u"to"_s) == u"busy@example.vn"_s) {
            // Calls the service directly, as there is no button to press. The status passed is the
            // one the caller saw; it matches the stored one, so the refusal has to come from the
            // age of the claim, 60 seconds instead of more than 600.
            EXPECT_EQ(MessageService()
                          .resend(id_text(message.get(u"_id"_s)), models::MESSAGE_SENDING,
                                  auth().current_actor())
                          .message,
                      u"Tin nhắn đang được gửi từ một máy khác. Vui lòng đợi hơn 10 phút rồi "
                      "thử lại."_s);
        }
    EXPECT_EQ(status_of(u"busy@example.vn"_s), models::MESSAGE_SENDING);
}

// The center's own words to a class's families: refused without text (the dialog keeps what was
// typed), then queued once however often the dialog's button is pressed; another dialog is
// another message.
TEST_F(MessagesViewTest, TheCentersOwnMessageToAClassIsQueuedOncePerDialog)
{
    const LocalMailServer server;
    use_mail_server(server);
    const QString center = add_center(u"Trung tâm A"_s, u"TTA"_s);
    sign_in(u"CENTER_ADMIN"_s, center);
    models::MessageSettingsData settings;
    settings.smtp_host = u"localhost"_s;
    settings.smtp_port = server.port();
    settings.sender_address = u"hocphi@trungtam.vn"_s;
    ASSERT_TRUE(MessageSettingsService().save_settings(settings, 0, auth().current_actor()).ok);
    const QString class_id = insert_tuition_class(center, QDate(2020, 1, 6));
    for (store::Document &student : StudentRepository().find_all({}))
        if (student.text(u"full_name"_s) == u"Nguyễn Văn An"_s) {
            store::Document fields{{u"parent_email"_s, u"ph.an@example.vn"_s}};
            StudentRepository().update(id_text(student.get(u"_id"_s)), fields);
        }

    ClassesView page(auth());
    page.refresh();
    auto *table = child<QTableWidget>(page, u"classesTable"_s);
    ASSERT_EQ(table->rowCount(), 1);
    presenter_->answers = {false}; // not sent now
    // Two steps for one dialog, run in order. The first presses the button with no text, which
    // brings the error box; the second finds the dialog still open, fills it in and presses again.
    // Both must be registered before the click below, which does not return until the dialog
    // closes.
    UiScript script;
    script.on<CustomMessageDialog>(
        [](CustomMessageDialog &dialog) { find_button(dialog, u"Xếp vào hàng gửi"_s)->click(); });
    script.on<CustomMessageDialog>([](CustomMessageDialog &dialog) {
        EXPECT_TRUE(dialog.isVisible());
        dialog.findChild<QLineEdit *>(u"customSubjectEdit"_s)->setText(u"Họp phụ huynh"_s);
        dialog.findChild<QPlainTextEdit *>(u"customTextEdit"_s)
            ->setPlainText(u"Kính mời phụ huynh em {ten_hoc_sinh} họp lớp {lop} thứ bảy."_s);
        find_button(dialog, u"Xếp vào hàng gửi"_s)->click();
    });
    QPushButton *message = find_button(*table->cellWidget(0, 8), u"Nhắn tin"_s);
    ASSERT_NE(message, nullptr);
    message->click();
    // Shows that both steps ran. Without this a dialog closed after the first press would leave
    // the expectations inside the second step unchecked.
    ASSERT_EQ(script.pending(), 0);
    EXPECT_EQ(box_texts(),
              (QStringList{u"Lỗi: Vui lòng nhập nội dung tin nhắn."_s,
                           u"Nhắn phụ huynh: Đã xếp 1 tin vào hàng gửi; 1 học sinh chưa có email "
                           "phụ huynh: Trần Bình.\nGửi ngay bây giờ?"_s}));
    const std::vector<store::Document> queued = MessageRepository().find_all({});
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].text(u"subject"_s), u"Họp phụ huynh"_s);
    // The places are filled in when the message is queued: the stored text already has the
    // student's name and the class as shown in the first column of the table.
    EXPECT_EQ(queued[0].text(u"text"_s),
              u"Kính mời phụ huynh em Nguyễn Văn An họp lớp %1 thứ bảy."_s.arg(
                  table->item(0, 0)->text()));

    // The same dialog pressed twice queues once; a new dialog is a new message.
    CustomMessageDialog dialog(auth(), class_id, table->item(0, 0)->text());
    dialog.findChild<QPlainTextEdit *>(u"customTextEdit"_s)->setPlainText(u"Nghỉ lễ 2/9."_s);
    for (int press = 0; press < 2; ++press) {
        find_button(dialog, u"Xếp vào hàng gửi"_s)->click();
        ASSERT_TRUE(dialog.queued().has_value());
        // The second press succeeds too, but reports 0 newly queued messages: 1 for press 0, then
        // 0 for press 1.
        EXPECT_EQ(dialog.queued()->value->queued, press == 0 ? 1 : 0);
    }
    // One message from the dialog opened on the page and one from this dialog, with the second
    // press adding none.
    EXPECT_EQ(MessageRepository().count({}), 2);
}

// While a slow mail server keeps the message, the sending runs on the worker: the dialog's own
// thread still answers (it lists the message as being sent) and the result arrives by itself.
TEST_F(MessagesViewTest, TheWindowAnswersWhileASlowServerHoldsTheMessage)
{
    // In slow mode the server holds the message long enough for the "being sent" state to be seen
    // from here; with a quick server it could pass between two polls.
    const LocalMailServer server(false, LocalMailServer::Mode::slow);
    use_mail_server(server);
    const QString center = add_center(u"Trung tâm A"_s, u"TTA"_s);
    sign_in(u"CENTER_ADMIN"_s, center);
    models::MessageSettingsData settings;
    settings.smtp_host = u"localhost"_s;
    settings.smtp_port = server.port();
    settings.smtp_user = QString::fromUtf8(LocalMailServer::USER);
    settings.sender_address = u"hocphi@trungtam.vn"_s;
    ASSERT_TRUE(MessageSettingsService().save_settings(settings, 0, auth().current_actor()).ok);
    const models::MessageData data{
        models::MESSAGE_CUSTOM, models::CHANNEL_EMAIL, {},       u"ph.an@example.vn"_s,
        u"Họp phụ huynh"_s,     u"Thứ bảy"_s,          u"hop"_s, {}};
    // The message is put straight into the queue, since this test is about the sending and not
    // about how messages get there.
    MessageRepository().insert(build_message_doc(center, data, {}, server_now()));

    OutboxDialog outbox(auth());
    auto *table = child<QTableWidget>(outbox, u"outboxTable"_s);
    outbox.send_queued();
    // Checked right after send_queued returns, while the message is still under way: the button is
    // off, so a second run cannot be started from it.
    EXPECT_FALSE(child<QPushButton>(outbox, u"sendQueuedButton"_s)->isEnabled());
    QElapsedTimer waited;
    waited.start();
    // Waits on the stored status and not on the table, because the table is refreshed by hand
    // below and that refresh must find the message already claimed.
    while (MessageRepository().find_all({})[0].text(u"status"_s) != models::MESSAGE_SENDING &&
           waited.elapsed() < 20000)
        QTest::qWait(20);
    outbox.refresh();
    EXPECT_EQ(table->item(0, 5)->text(), u"Đang gửi"_s);
    // The timer was started before the first wait and is not restarted, so 40 seconds is the limit
    // for both waits together.
    while (table->item(0, 5)->text() == u"Đang gửi"_s && waited.elapsed() < 40000)
        QTest::qWait(50);
    EXPECT_EQ(table->item(0, 5)->text(), u"Đã gửi"_s);
    EXPECT_EQ(server.received().size(), 1);
    // The button comes back by itself once the run has ended, without a refresh from the test.
    EXPECT_TRUE(child<QPushButton>(outbox, u"sendQueuedButton"_s)->isEnabled());
}

} // namespace
} // namespace vantora::testing
