/*
 * Runs the assignment service against a test store and checks items, marks, rights, attachments,
 * revisions and audit text. A shared fixture inserts two centers, two classes and two students
 * enrolled in the first class, then builds the service; each test creates items through it and
 * reads the result back from the repositories or from the marking table. Marks carry the revision
 * their sender last saw, so a stale table is refused instead of overwriting a newer mark. The last
 * two tests repeat that check with commands started together from separate processes.
 */
#include "service_fixture.h"

#include "models/base.h"
#include "repositories/assignment_repository.h"
#include "repositories/file_repository.h"
#include "repositories/submission_repository.h"
#include "services/assignment_service.h"
#include "store/command_counter.h"
#include "support/installation_process.h"
#include "support/study_records.h"
#include "support/test_server.h"
#include "utils/file_manager.h"
#include "utils/id_text.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

// Fixed reference day, so results do not depend on when the tests run. Other dates are offsets
// from it: the enrollments begin on 23 March 2024 and the default due day is 29 April 2024.
const QDate GIVEN(2024, 4, 22);

// Common ground for the tests below: teacher_ has math_, other_teacher_ has literature_, and both
// classes belong to center_. The two students are enrolled in math_ only, so literature_ serves
// for checks on rights and not on its list of students.
class AssignmentServiceTest : public ServiceTest
{
protected:
    void SetUp() override
    {
        // The base setup runs first, because the inserts and the service constructed below rely on
        // what it prepares.
        ServiceTest::SetUp();
        center_ = insert_center(u"Hà Nội"_s, u"HN"_s);
        other_center_ = insert_center(u"Đà Nẵng"_s, u"DN"_s);
        teacher_ = insert_user(u"gv.lan"_s, UserRole::TEACHER, center_, u"Trần Thị Lan"_s);
        other_teacher_ = insert_user(u"gv.minh"_s, UserRole::TEACHER, center_, u"Lê Minh"_s);
        admin_ = insert_user(u"hn.admin"_s, UserRole::CENTER_ADMIN, center_);
        math_ = insert_class(center_, u"TOAN6A"_s, teacher_);
        literature_ = insert_class(center_, u"VAN6A"_s, other_teacher_);
        an_ = insert_student(center_, 1, u"Nguyễn Văn An"_s);
        binh_ = insert_student(center_, 2, u"Phạm Thị Bình"_s);
        insert_enrollment(center_, math_, an_, GIVEN.addDays(-30));
        insert_enrollment(center_, math_, binh_, GIVEN.addDays(-30));
        service_.emplace();
    }

    // An empty center_id means center_, so only tests about another center need to name one. The
    // role is taken as given and need not match the stored user, which lets a test pair a known id
    // with a different role.
    Actor actor(const QString &id, UserRole role, const QString &center_id = {},
                const QStringList &permissions = {}) const
    {
        return {id, u"Người chấm"_s, role, center_id.isEmpty() ? center_ : center_id, permissions};
    }
    Actor admin() const { return actor(admin_, UserRole::CENTER_ADMIN); }
    Actor teacher() const { return actor(teacher_, UserRole::TEACHER); }

    // Returns an item that passes the service's checks when class_id is a class the actor may use.
    // A test changes one field of it, so a refusal can be traced to that field.
    static models::AssignmentData item(const QString &class_id, const QString &title = u"Bài 1"_s)
    {
        models::AssignmentData data;
        data.class_id = class_id;
        data.kind = u"homework"_s;
        data.title = title;
        data.assigned_on = GIVEN;
        data.due_on = GIVEN.addDays(7);
        data.max_score = 10;
        return data;
    }
    QString give(const Actor &by, const models::AssignmentData &data)
    {
        const auto created = service_->create_assignment(by, data);
        // EXPECT is used because a fatal ASSERT cannot appear in a function that returns a value.
        // On failure the test goes on with an empty id, and the service's message is printed.
        EXPECT_TRUE(created.ok) << created.message.toStdString();
        return created.value.value_or(QString());
    }
    // seen is the revision the sender's table showed for this student. The default 0 stands for a
    // student who had no stored mark, so correcting an existing mark needs the stored revision
    // instead.
    static MarkInput mark(const QString &student, const QString &status,
                          std::optional<double> score, std::int64_t seen = 0)
    {
        return {student, status, score, {}, seen};
    }
    // Reads the repository directly, so the tests see the rows really written and not the marking
    // table, which also lists students without a mark.
    std::vector<store::Document> stored_marks(const QString &item_id) const
    {
        return SubmissionRepository().find_by_assignment(item_id);
    }
    // Goes through the marking table as the admin. The result is -1 when the student has no row
    // there, which cannot be confused with the revisions 1 and 2 that the tests expect.
    std::int64_t revision_of(const QString &item_id, const QString &student) const
    {
        const auto sheet = service_->get_marking(admin(), item_id);
        for (const MarkingRow &row : sheet.value->rows)
            if (row.student_id == student)
                return row.revision;
        return -1;
    }

    QString center_, other_center_, teacher_, other_teacher_, admin_;
    QString math_, literature_, an_, binh_;
    std::optional<AssignmentService> service_;
};

TEST_F(AssignmentServiceTest, AnItemIsStoredInKeyOrderAndAudited)
{
    // The spaces around the title are deliberate: both the stored title and the audit text are
    // expected without them.
    auto data = item(math_, u"  Bài tập chương 1 "_s);
    data.kind = u"test"_s;
    data.weight = 2;
    const auto created = service_->create_assignment(teacher(), data);
    ASSERT_TRUE(created.ok) << created.message.toStdString();
    const auto stored = AssignmentRepository().find_by_id(*created.value);
    ASSERT_TRUE(stored);
    QStringList keys;
    for (std::size_t i = 0; i < stored->size(); ++i)
        keys << stored->key_at(i);
    // List equality also compares order, so a moved, added or dropped key fails here. The
    // description and the attachments were not supplied, yet their keys are still expected.
    EXPECT_EQ(keys, (QStringList{u"_id"_s, u"created_at"_s, u"updated_at"_s, u"center_id"_s,
                                 u"class_id"_s, u"kind"_s, u"title"_s, u"description"_s,
                                 u"assigned_on"_s, u"due_on"_s, u"max_score"_s, u"weight"_s,
                                 u"attachments"_s, u"created_by"_s, u"status"_s}));
    EXPECT_EQ(stored->text(u"title"_s), u"Bài tập chương 1"_s);
    EXPECT_EQ(stored->text(u"status"_s), u"open"_s);
    EXPECT_EQ(stored->get(u"weight"_s).as_double(), 2);
    EXPECT_EQ(models::default_weight(u"test"_s), 2);
    EXPECT_EQ(models::default_weight(u"homework"_s), 1);
    const auto audits = audit_records();
    // Exactly one record also shows that the fixture's own inserts leave no audit entries.
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].text(u"action"_s), u"Giao bài Bài tập chương 1 lớp TOAN6A"_s);
    EXPECT_EQ(audits[0].text(u"module"_s), u"assignments"_s);
}

TEST_F(AssignmentServiceTest, AnItemThatBreaksARuleIsRefusedAndNothingIsWritten)
{
    struct Case
    {
        std::function<void(models::AssignmentData &)> change;
        QString message;
    };
    // Each entry breaks one rule of an otherwise valid item. The weights -1 and 10.5 lie on either
    // side of the permitted range 0 to 10.
    const Case cases[] = {
        {[](auto &d) { d.title = u"  "_s; }, u"Vui lòng nhập tên bài."_s},
        {[](auto &d) { d.class_id.clear(); }, u"Chưa chọn lớp học."_s},
        {[](auto &d) { d.kind = u"exam"_s; }, u"Loại bài không hợp lệ."_s},
        {[](auto &d) { d.due_on = GIVEN.addDays(-1); }, u"Hạn nộp không được trước ngày giao."_s},
        {[](auto &d) { d.max_score = 0; }, u"Điểm tối đa phải lớn hơn 0."_s},
        {[](auto &d) { d.weight = 10.5; }, u"Hệ số phải từ 0 đến 10."_s},
        {[](auto &d) { d.weight = -1; }, u"Hệ số phải từ 0 đến 10."_s},
    };
    for (const Case &c : cases) {
        // A fresh item for each case keeps the previous case's change from causing the next
        // refusal.
        auto data = item(math_);
        c.change(data);
        const auto created = service_->create_assignment(admin(), data);
        EXPECT_FALSE(created.ok);
        EXPECT_EQ(created.message, c.message);
    }
    // Without a due day or a max score it is fine.
    auto loose = item(math_);
    loose.due_on = {};
    loose.max_score.reset();
    // Zero is the lowest weight allowed, so this also covers the lower bound.
    loose.weight = 0;
    EXPECT_TRUE(service_->create_assignment(admin(), loose).ok);
    // The one stored item is the loose one, which proves that the seven refused cases wrote
    // nothing.
    EXPECT_EQ(AssignmentRepository().count(), 1);
}

TEST_F(AssignmentServiceTest, OnlyTheClassesOfTheCenterAndOfTheTeacherAreReached)
{
    const QString staff = insert_user(u"nv"_s, UserRole::STAFF, center_);
    const QString away = insert_user(u"dn.admin"_s, UserRole::CENTER_ADMIN, other_center_);
    struct Case
    {
        Actor who;
        QString class_id;
        QString message; // empty: allowed
    };
    // The staff pair differs only in the "assignments" permission, which turns the refusal into
    // success. The accountant case reuses the teacher's id to show that having the class is not
    // enough without a suitable role. An admin of another center is told the class was not found,
    // not that access is denied.
    const Case cases[] = {
        {admin(), literature_, {}},
        {teacher(), math_, {}},
        {teacher(), literature_, u"Bạn không phụ trách lớp này."_s},
        {actor(staff, UserRole::STAFF), math_, u"Bạn không có quyền giao và chấm bài."_s},
        {actor(staff, UserRole::STAFF, center_, {u"assignments"_s}), math_, {}},
        {actor(away, UserRole::CENTER_ADMIN, other_center_), math_, u"Không tìm thấy lớp học."_s},
        {actor(teacher_, UserRole::ACCOUNTANT), math_, u"Bạn không có quyền giao và chấm bài."_s},
    };
    for (const Case &c : cases) {
        const auto created = service_->create_assignment(c.who, item(c.class_id));
        EXPECT_EQ(created.ok, c.message.isEmpty()) << created.message.toStdString();
        if (!c.message.isEmpty()) {
            EXPECT_EQ(created.message, c.message);
        }
    }
    // The same rules hold for marking: the teacher of the other class cannot mark it.
    const QString other = give(admin(), item(literature_));
    // an_ is not enrolled in literature_ either, but the expected message is about the teacher, so
    // the right to the class is checked before the list of students.
    EXPECT_EQ(service_->save_marks(teacher(), other, {mark(an_, u"done"_s, 8)}).message,
              u"Bạn không phụ trách lớp này."_s);
    EXPECT_EQ(
        service_->get_marking(actor(away, UserRole::CENTER_ADMIN, other_center_), other).message,
        u"Không tìm thấy bài."_s);
    // Two classes exist in the center, and the teacher is offered just the one they have.
    EXPECT_EQ(service_->classes_for(teacher()).size(), 1u);
}

TEST_F(AssignmentServiceTest, AttachmentsAreCopiedIntoTheAssignmentsFolder)
{
    QTemporaryDir work;
    // The file manager is a shared instance, so it is reset before being pointed at this test's
    // temporary folder and again at the end, when that folder is about to be removed.
    FileManager::reset_for_tests();
    ASSERT_TRUE(FileManager::instance().set_data_folder(work.filePath(u"Data"_s)).ok);
    QFile source(work.filePath(u"đề bài.pdf"_s));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("%PDF-1.4 đề");
    // Closing flushes the buffered bytes to disk, so the service copies a complete file.
    source.close();

    const auto created = service_->create_assignment(teacher(), item(math_), {source.fileName()});
    ASSERT_TRUE(created.ok) << created.message.toStdString();
    const auto stored = AssignmentRepository().find_by_id(*created.value);
    const store::Array attachments = stored->get(u"attachments"_s).as_array();
    ASSERT_EQ(attachments.size(), 1u);
    // The item's attachments array holds ids of file records, not paths. The record points back to
    // the item through related_id, so the link is checked in both directions.
    const auto record = FileRepository().find_by_id(id_text(attachments.at(0)));
    ASSERT_TRUE(record);
    EXPECT_EQ(id_text(record->get(u"related_id"_s)), *created.value);
    const auto path = FileService().get_file_path(id_text(attachments.at(0)));
    ASSERT_TRUE(path);
    EXPECT_TRUE(QFileInfo(*path).absolutePath().endsWith(u"/assignments"_s)) << path->toStdString();
    EXPECT_TRUE(QFile::exists(*path));

    // A source that cannot be read stores no item.
    const auto refused =
        service_->create_assignment(teacher(), item(math_), {work.filePath(u"none.pdf"_s)});
    EXPECT_FALSE(refused.ok);
    // The count is still 1, from the successful item above, so the failed attachment left no item
    // behind.
    EXPECT_EQ(AssignmentRepository().count(), 1);
    FileManager::reset_for_tests();
}

TEST_F(AssignmentServiceTest, TheMarkingTableHoldsTheStudentsOfTheDayGivenAndThoseMarked)
{
    // Two students fall just outside the day given, 22 April: this one joins on 23 April, and the
    // next one was enrolled from 22 February to 12 April. Neither may appear in the table.
    const QString late_joiner = insert_student(center_, 3, u"Đỗ Chi"_s);
    insert_enrollment(center_, math_, late_joiner, GIVEN.addDays(1));
    const QString gone = insert_student(center_, 4, u"Lê Dũng"_s);
    insert_enrollment(center_, math_, gone, GIVEN.addDays(-60), GIVEN.addDays(-10));
    const QString id = give(admin(), item(math_));

    auto sheet = service_->get_marking(teacher(), id);
    ASSERT_TRUE(sheet.ok) << sheet.message.toStdString();
    QStringList names;
    for (const MarkingRow &row : sheet.value->rows)
        names << row.full_name;
    EXPECT_EQ(names, (QStringList{u"Nguyễn Văn An"_s, u"Phạm Thị Bình"_s}));
    // Nothing is written for the students not marked yet.
    EXPECT_TRUE(stored_marks(id).empty());

    // A student not in the class that day cannot be marked.
    EXPECT_EQ(service_->save_marks(teacher(), id, {mark(late_joiner, u"done"_s, 5)}).message,
              u"Có học sinh không thuộc danh sách lớp ngày 22/04/2024."_s);
    ASSERT_TRUE(service_->save_marks(teacher(), id, {mark(an_, u"late"_s, 8.5)}).ok);
    // Marked once, a student stays on the table after leaving.
    EnrollmentRepository().delete_by_student(an_);
    sheet = service_->get_marking(teacher(), id);
    // The two rows now come from different sources: an_ is listed because of the stored mark,
    // binh_ because of the enrollment. The enrolled flag below tells them apart.
    ASSERT_EQ(sheet.value->rows.size(), 2);
    EXPECT_EQ(sheet.value->rows[0].full_name, u"Nguyễn Văn An"_s);
    EXPECT_FALSE(sheet.value->rows[0].enrolled);
    EXPECT_EQ(sheet.value->rows[0].score, 8.5);
    // A first save gives revision 1, the value a later correction has to send back.
    EXPECT_EQ(sheet.value->rows[0].revision, 1);
}

TEST_F(AssignmentServiceTest, MarksAreCheckedStoredOnlyForTheRowsGivenAndAudited)
{
    const QString id = give(admin(), item(math_, u"Bài 2"_s));
    struct Case
    {
        MarkInput input;
        QString message;
    };
    // The score limits follow the item's maximum of 10. 8.555 is within range but has three
    // decimals, while 7.25 is accepted below. The comment of 1001 characters is one over the
    // limit.
    const Case refusals[] = {
        {mark(an_, u"done"_s, 10.5), u"Điểm không hợp lệ (0 – 10)."_s},
        {mark(an_, u"done"_s, -1), u"Điểm không hợp lệ (0 – 10)."_s},
        {mark(an_, u"done"_s, 8.555), u"Điểm không hợp lệ (0 – 10)."_s},
        {mark(an_, u"absent"_s, 8), u"Trạng thái nộp bài không hợp lệ."_s},
        {{an_, u"done"_s, 8, QString(1001, u'x'), 0}, u"Nhận xét không được quá 1.000 ký tự."_s},
    };
    for (const Case &c : refusals)
        EXPECT_EQ(service_->save_marks(teacher(), id, {c.input}).message, c.message);
    EXPECT_TRUE(stored_marks(id).empty());

    // The score 9 sent with "missing" does not cause a refusal; it is dropped when the row is
    // stored.
    const auto saved = service_->save_marks(
        teacher(), id, {mark(an_, u"done"_s, 7.25), mark(binh_, u"missing"_s, 9)});
    ASSERT_TRUE(saved.ok) << saved.message.toStdString();
    // The returned value is the number of rows saved, here one for each student given.
    EXPECT_EQ(*saved.value, 2);
    const auto stored = stored_marks(id);
    ASSERT_EQ(stored.size(), 2u);
    QStringList keys;
    for (std::size_t i = 0; i < stored[0].size(); ++i)
        keys << stored[0].key_at(i);
    EXPECT_EQ(keys, (QStringList{u"_id"_s, u"created_at"_s, u"updated_at"_s, u"center_id"_s,
                                 u"assignment_id"_s, u"class_id"_s, u"student_id"_s, u"status"_s,
                                 u"submitted_on"_s, u"score"_s, u"comment"_s, u"marked_by"_s,
                                 u"revision"_s}));
    for (const store::Document &doc : stored) {
        // Rows are matched by student because the order in which the repository returns them is
        // not assumed.
        if (id_text(doc.get(u"student_id"_s)) == an_) {
            EXPECT_EQ(doc.get(u"score"_s).as_double(), 7.25);
            // The input has no field for the day, so the service fills it in. It falls after the
            // due day of 29 April, yet the status stays "done" as sent.
            EXPECT_EQ(doc.get(u"submitted_on"_s).as_date()->to_qdate(), QDate(2024, 5, 1));
        } else {
            // A missing item keeps no score and no day.
            EXPECT_TRUE(doc.get(u"score"_s).is_null());
            EXPECT_TRUE(doc.get(u"submitted_on"_s).is_null());
        }
    }
    // Saving two marks in one call adds a single record that gives the number of students; back()
    // reads the newest one.
    EXPECT_EQ(audit_records().back().text(u"action"_s), u"Chấm bài Bài 2 lớp TOAN6A: 2 học sinh"_s);

    // A correction from a table that shows the mark as stored moves its revision on.
    ASSERT_TRUE(service_->save_marks(teacher(), id, {mark(an_, u"done"_s, 9, 1)}).ok);
    // The correction sent revision 1, which matched the stored one, so the save went through and
    // the revision rose to 2.
    EXPECT_EQ(revision_of(id, an_), 2);
    // A table that had not seen the correction is refused and writes nothing.
    EXPECT_EQ(service_->save_marks(teacher(), id, {mark(an_, u"done"_s, 4, 1)}).message,
              u"Bài này vừa được chấm ở máy khác. Vui lòng tải lại."_s);
    // Taking a mark back to "not marked" removes it.
    ASSERT_TRUE(service_->save_marks(teacher(), id, {mark(binh_, {}, std::nullopt, 1)}).ok);
    // An empty status is what asks for removal, and it was sent with the stored revision 1. Only
    // the row of an_ remains.
    EXPECT_EQ(stored_marks(id).size(), 1u);
}

TEST_F(AssignmentServiceTest, AMarkedItemIsNotDeletedButClosedAndAClosedOneIsNotMarked)
{
    // Both items belong to the teacher's class but differ in who gave them, which is what the
    // deletion rule looks at.
    const QString mine = give(teacher(), item(math_, u"Của tôi"_s));
    const QString admins = give(admin(), item(math_, u"Của quản lý"_s));
    EXPECT_EQ(service_->delete_assignment(teacher(), admins).message,
              u"Bạn chỉ được xóa bài do mình giao."_s);
    // From here the teacher's own item has a mark, so the next refusal is due to the mark and not
    // to who created the item.
    ASSERT_TRUE(service_->save_marks(teacher(), mine, {mark(an_, u"done"_s, 8)}).ok);
    EXPECT_EQ(service_->delete_assignment(teacher(), mine).message,
              u"Bài đã có điểm, không thể xóa."_s);

    ASSERT_TRUE(service_->set_closed(teacher(), mine, true).ok);
    EXPECT_EQ(service_->save_marks(teacher(), mine, {mark(binh_, u"done"_s, 8)}).message,
              u"Bài đã đóng, không thể chấm."_s);
    // A closed item can still be opened for viewing. The table carries the same text that saving
    // would return, so the reason can be shown before anyone tries to mark.
    EXPECT_EQ(service_->get_marking(teacher(), mine).value->read_only_reason,
              u"Bài đã đóng, không thể chấm."_s);
    // Closing is reversible: after reopening, the very mark that was refused above is accepted.
    ASSERT_TRUE(service_->set_closed(teacher(), mine, false).ok);
    EXPECT_TRUE(service_->save_marks(teacher(), mine, {mark(binh_, u"done"_s, 8)}).ok);

    // This item has no marks, so nothing blocks its deletion.
    ASSERT_TRUE(service_->delete_assignment(admin(), admins).ok);
    EXPECT_FALSE(AssignmentRepository().find_by_id(admins));
    EXPECT_EQ(audit_records().back().text(u"action"_s), u"Xóa bài Của quản lý lớp TOAN6A"_s);
}

TEST_F(AssignmentServiceTest, AChangeKeepsTheMarksOnScaleAndNeverOverwritesANewerOne)
{
    const QString id = give(teacher(), item(math_, u"Bài 3"_s));
    // Taken before any mark is saved, this copy plays the part of what an open dialog shows. It is
    // passed to every update below as the version the user was looking at.
    const auto shown = AssignmentRepository().find_by_id(id);
    ASSERT_TRUE(service_->save_marks(teacher(), id, {mark(an_, u"done"_s, 9)}).ok);
    struct Case
    {
        std::optional<double> max;
        QString message;
    };
    // an_ has a 9, so lowering the maximum to 8 would leave a score above the scale, and removing
    // the maximum would leave it without one. Both are refused while marks exist.
    const Case refusals[] = {
        {8, u"Đã có điểm cao hơn điểm tối đa mới (9)."_s},
        {std::nullopt, u"Bài đã có điểm, không thể bỏ điểm tối đa."_s},
    };
    for (const Case &c : refusals) {
        auto data = item(math_, u"Bài 3"_s);
        data.max_score = c.max;
        EXPECT_EQ(service_->update_assignment(teacher(), *shown, data).message, c.message);
    }
    auto data = item(math_, u"  Bài 3 (sửa) "_s);
    data.max_score = 20;
    data.weight = 3;
    // This succeeds although a mark was saved after the copy was taken, so saving marks does not
    // count as a change to the item itself.
    ASSERT_TRUE(service_->update_assignment(teacher(), *shown, data).ok);
    const auto stored = AssignmentRepository().find_by_id(id);
    EXPECT_EQ(stored->text(u"title"_s), u"Bài 3 (sửa)"_s);
    EXPECT_EQ(stored->get(u"max_score"_s).as_double(), 20);
    EXPECT_EQ(id_text(stored->get(u"class_id"_s)), math_);
    EXPECT_EQ(audit_records().back().text(u"action"_s), u"Cập nhật bài Bài 3 (sửa) lớp TOAN6A"_s);
    // A dialog opened before that change is refused and writes nothing.
    data.title = u"Cũ"_s;
    // The same copy is sent again, but the successful update has made it out of date. The data is
    // otherwise valid, so the refusal comes from the newer version alone.
    EXPECT_EQ(service_->update_assignment(teacher(), *shown, data).message,
              u"Bài này vừa được sửa ở máy khác. Vui lòng tải lại."_s);
    EXPECT_EQ(AssignmentRepository().find_by_id(id)->text(u"title"_s), u"Bài 3 (sửa)"_s);
}

TEST_F(AssignmentServiceTest, TheItemsListCountsWhatWasHandedInAndTheMeanScore)
{
    const QString first = give(admin(), item(math_, u"Bài 1"_s));
    auto later = item(math_, u"Bài 2"_s);
    later.assigned_on = GIVEN.addDays(3);
    const QString second = give(admin(), later);
    ASSERT_TRUE(
        service_->save_marks(admin(), first, {mark(an_, u"done"_s, 8), mark(binh_, u"late"_s, 6.5)})
            .ok);
    // On the second item an_ is marked as missing and binh_ has no mark at all, so nothing counts
    // as handed in.
    ASSERT_TRUE(service_->save_marks(admin(), second, {mark(an_, u"missing"_s, {})}).ok);

    // Resetting just before the call keeps the setup's commands out of the count. The page must
    // need two commands for its two items; one more query for each item would break this.
    store::CommandCounter::reset();
    const AssignmentPage page = service_->load_page(admin(), math_);
    EXPECT_EQ(store::CommandCounter::count(), 2u);
    ASSERT_EQ(page.rows.size(), 2u);
    // The item assigned on 25 April comes before the one from 22 April.
    EXPECT_EQ(page.rows[0].item.text(u"title"_s), u"Bài 2"_s);
    EXPECT_EQ(page.rows[0].done, 0);
    EXPECT_EQ(page.rows[0].students, 2);
    // Without any score the mean is absent, not zero, so an unmarked item does not look like one
    // with poor results.
    EXPECT_FALSE(page.rows[0].average);
    // Late work counts as handed in, so both students are included. The mean is (8 + 6.5) / 2 =
    // 7.25.
    EXPECT_EQ(page.rows[1].done, 2);
    EXPECT_EQ(page.rows[1].average, 7.25);
}

// Separate installations, each a process with its own client, released together.
class AssignmentRaceTest : public AssignmentServiceTest
{
protected:
    // Processes started together may still happen to run one after the other, so each race is
    // repeated to give them more chances to overlap.
    static constexpr int ROUNDS = 10;
    // Each inner list is one command: the action, item id, student id, status, score and the
    // revision seen, all as text. They run as the admin on this test's own database, so the
    // results can be checked from here.
    std::vector<Result> together(const std::vector<QStringList> &commands) const
    {
        return run_together(TestServer::get().uri(database_name_), database_name_, center_, admin_,
                            commands);
    }
};

TEST_F(AssignmentRaceTest, TwoTablesMarkingOneItemNeverEraseEachOthersMarks)
{
    for (int round = 0; round < ROUNDS; ++round) {
        const QString id = give(admin(), item(math_, u"Vòng %1"_s.arg(round)));
        // Different students: both are kept.
        auto results = together({{u"mark"_s, id, an_, u"done"_s, u"8"_s, u"0"_s},
                                 {u"mark"_s, id, binh_, u"late"_s, u"6.5"_s, u"0"_s}});
        for (const Result &result : results)
            EXPECT_TRUE(result.ok) << result.message.toStdString();
        // Both first marks must survive, so a save may touch only the rows it was given and not
        // replace the item's marks as a whole.
        EXPECT_EQ(stored_marks(id).size(), 2u) << "round " << round;

        // The same student from two tables that showed revision 1: one wins, the other is told.
        results = together({{u"mark"_s, id, an_, u"done"_s, u"9"_s, u"1"_s},
                            {u"mark"_s, id, an_, u"done"_s, u"3"_s, u"1"_s}});
        const auto won =
            std::count_if(results.begin(), results.end(), [](const Result &r) { return r.ok; });
        // Which process wins depends on timing, so only the number of winners is checked.
        EXPECT_EQ(won, 1) << "round " << round;
        for (const Result &result : results) {
            if (!result.ok) {
                EXPECT_EQ(result.message, u"Bài này vừa được chấm ở máy khác. Vui lòng tải lại."_s);
            }
        }
        // One successful correction moves an_ from 1 to 2; a 3 would mean that both writes got
        // through. binh_ stays at 1 because revisions are counted for each student, not for the
        // item.
        EXPECT_EQ(revision_of(id, an_), 2) << "round " << round;
        EXPECT_EQ(revision_of(id, binh_), 1) << "round " << round;
    }
}

TEST_F(AssignmentRaceTest, TwoFirstMarksOfOneStudentLeaveOne)
{
    for (int round = 0; round < ROUNDS; ++round) {
        const QString id = give(admin(), item(math_, u"Vòng %1"_s.arg(round)));
        // Both commands say that no mark was seen, and there is no stored row whose revision could
        // be compared. The empty text stands for no score, as fits the missing status.
        const auto results = together({{u"mark"_s, id, an_, u"done"_s, u"9"_s, u"0"_s},
                                       {u"mark"_s, id, an_, u"missing"_s, QString(), u"0"_s}});
        const auto won =
            std::count_if(results.begin(), results.end(), [](const Result &r) { return r.ok; });
        EXPECT_EQ(won, 1) << "round " << round;
        // A second row for the same student would mean that both first saves were inserted. One
        // row together with one success shows that the loser stored nothing.
        EXPECT_EQ(stored_marks(id).size(), 1u) << "round " << round;
    }
}

} // namespace
} // namespace vantora::testing
