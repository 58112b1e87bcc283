/*
 * Exercises HonorService on a center with two students and one class, beside a second center whose
 * data must stay out of the answers. Tests start from one valid honor and change the field they
 * are about, then judge the result by the reply, the board, the audit records and repository
 * counts. A second fixture builds on the first and writes lessons and scored items straight
 * through the repositories, so that suggestions come from figures worked out by hand.
 * CommandCounter is reset just before a measured call, because the inserts before it would
 * otherwise count too.
 */
#include "service_fixture.h"

#include "models/assignment.h"
#include "models/base.h"
#include "models/honor.h"
#include "models/lesson.h"
#include "models/submission.h"
#include "repositories/assignment_repository.h"
#include "repositories/honor_repository.h"
#include "repositories/lesson_repository.h"
#include "repositories/submission_repository.h"
#include "services/honor_service.h"
#include "store/command_counter.h"
#include "support/study_records.h"

#include "utils/file_manager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

// Compared as exact text with the replies to create, board, delete and suggestions, so a change of
// wording in the service fails all of those checks.
const QString NO_RIGHT = u"Bạn không có quyền quản lý vinh danh."_s;

class HonorServiceTest : public ServiceTest
{
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        center_ = insert_center(u"Trung tâm A"_s, u"TTA"_s);
        other_center_ = insert_center(u"Trung tâm B"_s, u"TTB"_s);
        admin_ = center_admin_actor(
            insert_user(u"admin.a"_s, UserRole::CENTER_ADMIN, center_, u"Lê Quản Lý"_s), center_);
        an_ = insert_student(center_, 1, u"Nguyễn Văn An"_s);
        binh_ = insert_student(center_, 2, u"Trần Thị Bình"_s);
        klass_ = insert_class(center_, u"TA6"_s, {});
        // The optional holds no service until this point, after the centers, students and class
        // are in the store. Tests dereference it without a check, so a derived SetUp has to call
        // this one.
        service.emplace();
    }

    // Builds an April 2024 study honor in class TA6 that the service accepts. The initializer is
    // positional and its first five fields are texts, so reordering them in HonorData could shift
    // values here without a compile error.
    models::HonorData honor(const QString &student, const QString &title) const
    {
        return {student, klass_, u"2024-04"_s, u"study"_s, title, {}, {}};
    }

    QString center_, other_center_, an_, binh_, klass_;
    Actor admin_;
    std::optional<HonorService> service;
};

TEST_F(HonorServiceTest, TheMonthsBoardShowsEachHonorWithItsStudentAndClass)
{
    // The blanks around the title are part of the test: the board is expected to show it trimmed.
    ASSERT_TRUE(service->create_honor(honor(an_, u"  Học sinh xuất sắc  "_s), admin_).ok);
    models::HonorData no_class = honor(binh_, u"Chuyên cần cả tháng"_s);
    // An honor needs no class, so an empty id is accepted and gives an empty class code on the
    // board. An id that matches no class is a different case and is refused in the next test.
    no_class.class_id.clear();
    no_class.category = u"attendance"_s;
    ASSERT_TRUE(service->create_honor(no_class, admin_).ok);
    // The March honor must stay off the April board. It is created last, so the audit record read
    // below with back() is its own.
    models::HonorData march = honor(an_, u"Tiến bộ vượt bậc"_s);
    march.month = u"2024-03"_s;
    ASSERT_TRUE(service->create_honor(march, admin_).ok);
    EXPECT_EQ(audit_records().back().text(u"action"_s),
              u"Vinh danh Nguyễn Văn An: Tiến bộ vượt bậc"_s);

    store::CommandCounter::reset();
    const auto board = service->board(u"2024-04"_s, admin_);
    // The limit holds for the whole board. With two honors, one read for the list, one for each
    // student and one for the class would make 1 + 2 + 1 = 4 commands and fail.
    EXPECT_LE(store::CommandCounter::count(), 3u);
    ASSERT_TRUE(board.ok);
    ASSERT_EQ(board.value->size(), 2u);
    EXPECT_EQ(board.value->at(0).student_name, u"Nguyễn Văn An"_s);
    EXPECT_EQ(board.value->at(0).class_code, u"TA6"_s);
    EXPECT_EQ(board.value->at(0).title, u"Học sinh xuất sắc"_s);
    EXPECT_EQ(board.value->at(1).class_code, QString());
    EXPECT_EQ(board.value->at(1).category, u"attendance"_s);

    // A retry with the chosen id after a lost reply writes one honor.
    const QString chosen = models::new_id().to_hex();
    ASSERT_TRUE(service->create_honor(honor(binh_, u"Thi đấu"_s), admin_, chosen).ok);
    // The repeated call has to report success like the first, not a duplicate. The count below
    // filters by title because three other honors are already stored.
    ASSERT_TRUE(service->create_honor(honor(binh_, u"Thi đấu"_s), admin_, chosen).ok);
    EXPECT_EQ(HonorRepository().count({{u"title"_s, u"Thi đấu"_s}}), 1);
}

// Each case spoils one field of a valid honor, so the message can be traced to that field. None of
// them may write anything, which the final count of one confirms together with the refused actors.
TEST_F(HonorServiceTest, RefusesWhatAnHonorCannotHoldAndThoseWithoutTheKey)
{
    const QString stranger = insert_student(other_center_, 1, u"Người Ngoài"_s);
    struct Case
    {
        const char *what;
        std::function<void(models::HonorData &)> change;
        QString message;
    };
    // A month needs two digits, so "2024-4" fails, and a title of blanks counts as empty. The
    // other center's student does exist, yet the reply is that none was found; the class case uses
    // a fresh id that belongs to no class.
    const std::vector<Case> cases = {
        {"no student", [](models::HonorData &d) { d.student_id.clear(); },
         u"Vui lòng chọn học sinh."_s},
        {"bad month", [](models::HonorData &d) { d.month = u"2024-4"_s; },
         u"Tháng không hợp lệ."_s},
        {"bad category", [](models::HonorData &d) { d.category = u"sport"_s; },
         u"Hạng mục vinh danh không hợp lệ."_s},
        {"no title", [](models::HonorData &d) { d.title = u"  "_s; },
         u"Vui lòng nhập danh hiệu."_s},
        {"another center's student", [&](models::HonorData &d) { d.student_id = stranger; },
         u"Không tìm thấy học sinh."_s},
        {"unknown class", [](models::HonorData &d) { d.class_id = models::new_id().to_hex(); },
         u"Không tìm thấy lớp học."_s},
    };
    for (const Case &c : cases) {
        models::HonorData data = honor(an_, u"Giỏi"_s);
        c.change(data);
        EXPECT_EQ(service->create_honor(data, admin_).message, c.message) << c.what;
    }
    // The key decides here, not the role: this staff member holds "honors" and may create, while
    // the plain staff actor in the loop below is refused.
    Actor granted = role_actor(UserRole::STAFF, center_);
    granted.permissions = {u"honors"_s};
    EXPECT_TRUE(service->create_honor(honor(an_, u"Giỏi"_s), granted).ok);
    for (const Actor &actor :
         {role_actor(UserRole::STAFF, center_), role_actor(UserRole::TEACHER, center_),
          role_actor(UserRole::ACCOUNTANT, center_)}) {
        EXPECT_EQ(service->create_honor(honor(an_, u"Giỏi"_s), actor).message, NO_RIGHT);
        EXPECT_EQ(service->board(u"2024-04"_s, actor).message, NO_RIGHT);
    }
    // The one honor is the granted staff member's; a second would mean that a refused call had
    // still written.
    EXPECT_EQ(HonorRepository().count({}), 1);
}

TEST_F(HonorServiceTest, APhotoIsCopiedIntoTheImagesAndGoesWithItsHonor)
{
    QTemporaryDir work;
    // FileManager is a single shared instance, so a folder set by earlier code would carry over.
    // It is reset here before being pointed at the temporary folder, and again at the end because
    // that folder is deleted with the test while the instance lives on.
    FileManager::reset_for_tests();
    ASSERT_TRUE(FileManager::instance().set_data_folder(work.filePath(u"Data"_s)).ok);
    // Uses EXPECT because ASSERT can't be used in a lambda that returns a value. The file is
    // closed when it goes out of scope, so its bytes are on disk before the service reads the
    // returned path.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(work.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    // The eight bytes of the PNG signature followed by zeros: enough to be accepted, though there
    // is no picture to decode.
    const QString photo =
        write(u"an.png"_s, QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, '\0'));
    // Plain text under a .png name, so it can be refused only by looking at the content and not at
    // the extension.
    const QString renamed = write(u"note.png"_s, "Không phải ảnh");

    EXPECT_EQ(service->create_honor(honor(an_, u"Giỏi"_s), admin_, {}, renamed).message,
              u"Không đọc được ảnh đã chọn. Vui lòng chọn tệp ảnh PNG hoặc JPG."_s);
    // A refused photo must not leave an honor without its picture behind.
    EXPECT_EQ(HonorRepository().count({}), 0);
    const auto created = service->create_honor(honor(an_, u"Giỏi"_s), admin_, {}, photo);
    ASSERT_TRUE(created.ok) << created.message.toStdString();
    const auto board = service->board(u"2024-04"_s, admin_);
    ASSERT_EQ(board.value->size(), 1u);
    const QString stored = board.value->front().photo_path;
    // The path on the board has to lie in the data folder and not be that of the chosen file,
    // which shows that the image was copied.
    EXPECT_TRUE(stored.startsWith(work.filePath(u"Data/images"_s))) << stored.toStdString();
    EXPECT_TRUE(QFile::exists(stored));

    // Tried while the honor still exists, so the refusal comes from the missing right and not from
    // a missing record. The administrator's delete that follows then still finds the honor.
    EXPECT_EQ(service->delete_honor(*created.value, role_actor(UserRole::TEACHER, center_)).message,
              NO_RIGHT);
    EXPECT_TRUE(service->delete_honor(*created.value, admin_).ok);
    EXPECT_EQ(audit_records().back().text(u"action"_s), u"Xóa vinh danh Nguyễn Văn An: Giỏi"_s);
    EXPECT_FALSE(QFile::exists(stored));
    EXPECT_TRUE(service->board(u"2024-04"_s, admin_).value->empty());
    // Deleting the same id again is answered as not found, not as a quiet success.
    EXPECT_EQ(service->delete_honor(*created.value, admin_).message,
              u"Không tìm thấy vinh danh."_s);
    FileManager::reset_for_tests();
}

// A month of lessons and marks with known winners.
class HonorSuggestionTest : public HonorServiceTest
{
protected:
    void SetUp() override
    {
        // Has to run first: the inserts below use center_, which is set there.
        HonorServiceTest::SetUp();
        chi_ = insert_student(center_, 3, u"Lê Chi"_s);
        dung_ = insert_student(center_, 4, u"Phạm Dũng"_s);
        math_ = insert_class(center_, u"TO7"_s, {});
    }

    // Writes lessons on consecutive April days, each with the same attendance: 7 from day 1 fills
    // 1 to 7 April. The last day, first_day + count - 1, must not pass 30, or QDate becomes
    // invalid.
    void lessons(const QString &klass, int count, const QList<models::AttendanceMark> &marks,
                 int first_day = 1) const
    {
        for (int i = 0; i < count; ++i) {
            models::LessonData data{
                klass, QDate(2024, 4, first_day + i), u"18:00"_s, u"19:30"_s, {}, {}, marks};
            LessonRepository().insert(models::build_lesson_doc(center_, data, {}));
        }
    }
    // An item of max 10 given on the day, with the scores of the students in order.
    void item(const QString &klass, const QDate &given,
              const QList<std::pair<QString, double>> &scores, double weight = 1,
              const QString &center = {}) const
    {
        models::AssignmentData data;
        data.class_id = klass;
        data.kind = u"homework"_s;
        data.title = u"Bài"_s;
        data.assigned_on = given;
        data.max_score = 10;
        data.weight = weight;
        // An empty center stands for the fixture's own. The item and its submissions get the same
        // owner, so a test can place both in another center.
        const QString owner = center.isEmpty() ? center_ : center;
        // The id is chosen before the insert because the submissions below must refer to the item.
        const store::ObjectId id = models::new_id();
        AssignmentRepository().insert(
            models::with_id(id, models::build_assignment_doc(owner, data, {})));
        for (const auto &[student, score] : scores)
            SubmissionRepository().insert(models::build_submission_doc(
                owner, {id.to_hex(), klass, student, u"done"_s, given, score}, {}));
    }

    QString chi_, dung_, math_;
};

// Attendance is 7 + 1 = 8 lessons for An and 4 + 4 = 8 over two classes for Dũng. Both are
// proposed while Chi, present at all 7 of hers, is not, so the least number of lessons lies at 8.
TEST_F(HonorSuggestionTest, ProposesEveryLessonAttendedTheBestOfEachClassAndTheLargestRise)
{
    // An attended every lesson (one late still counts), Bình missed one, Chi had only 7, Dũng
    // attended 4 in each class.
    lessons(klass_, 7,
            {{an_, u"present"_s, {}}, {binh_, u"present"_s, {}}, {chi_, u"present"_s, {}}});
    lessons(klass_, 1, {{an_, u"late"_s, {}}, {binh_, u"absent"_s, {}}}, 20);
    lessons(klass_, 4, {{dung_, u"present"_s, {}}}, 8);
    lessons(math_, 4, {{dung_, u"present"_s, {}}}, 8);
    // The month before is what progress is measured against. An rises from 4 to 9, by 5, Dũng from
    // 5 to 8, by 3, and Bình from 9 to 10, by 1, so An alone is proposed for progress.
    const QDate april(2024, 4, 10), march(2024, 3, 12);
    for (int i = 0; i < 3; ++i) {
        if (i < 2)
            item(klass_, april, {{an_, 9}, {binh_, 10}, {chi_, 10}});
        else
            item(klass_, april, {{an_, 9}, {binh_, 10}});
        item(klass_, march, {{an_, 4}, {binh_, 9}});
        item(math_, april, {{dung_, 8}});
        item(math_, march, {{dung_, 5}});
    }
    // Chi's two marks of April do not compete; an item of weight 0 does not add a third, nor
    // an item of another center.
    item(klass_, april, {{chi_, 10}}, 0);
    item(klass_, april, {{chi_, 10}}, 1, other_center_);
    // February is neither the month asked for nor the one before. Taken as the starting point,
    // this 1 would give Chi a rise of 9 against An's 5.
    item(klass_, QDate(2024, 2, 10), {{chi_, 1}});
    // The title differs from the one suggested, yet Bình's suggestion must come back marked as
    // already honored. It also stays in the list instead of being dropped.
    models::HonorData honored = honor(binh_, u"Giỏi nhất lớp"_s);
    ASSERT_TRUE(service->create_honor(honored, admin_).ok);

    store::CommandCounter::reset();
    const auto found = service->suggestions(u"2024-04"_s, admin_);
    EXPECT_LE(store::CommandCounter::count(), 2u);
    ASSERT_TRUE(found.ok) << found.message.toStdString();
    struct Expected
    {
        QString category, name, class_code, description;
        bool honored;
    };
    // Order matters, as rows are compared by index: attendance, then study, then progress. Dũng's
    // attendance row has no class code because his lessons span two classes. Study has one best
    // for each class, while progress has one for the whole center.
    const std::vector<Expected> expected = {
        {u"attendance"_s, u"Phạm Dũng"_s, {}, u"Đi học đầy đủ 8/8 buổi."_s, false},
        {u"attendance"_s, u"Nguyễn Văn An"_s, u"TA6"_s, u"Đi học đầy đủ 8/8 buổi."_s, false},
        {u"study"_s, u"Trần Thị Bình"_s, u"TA6"_s, u"Điểm trung bình 10,0 (3 bài), cao nhất lớp."_s,
         true},
        {u"study"_s, u"Phạm Dũng"_s, u"TO7"_s, u"Điểm trung bình 8,0 (3 bài), cao nhất lớp."_s,
         false},
        {u"progress"_s, u"Nguyễn Văn An"_s, u"TA6"_s,
         u"Điểm trung bình từ 4,0 lên 9,0 (tăng 5,0)."_s, false},
    };
    ASSERT_EQ(found.value->size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const HonorSuggestion &got = found.value->at(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(got.category, expected[i].category);
        EXPECT_EQ(got.student_name, expected[i].name);
        EXPECT_EQ(got.class_code, expected[i].class_code);
        EXPECT_EQ(got.description, expected[i].description);
        EXPECT_EQ(got.already_honored, expected[i].honored);
    }
    EXPECT_EQ(found.value->at(2).title, u"Học sinh xuất sắc lớp TA6 tháng 04/2024"_s);
    EXPECT_EQ(found.value->at(4).title, u"Học sinh tiến bộ tháng 04/2024"_s);

    // April's marks alone propose nothing for May, as May has no lessons or scores of its own.
    EXPECT_TRUE(service->suggestions(u"2024-05"_s, admin_).value->empty());
    EXPECT_EQ(service->suggestions(u"2024-04"_s, role_actor(UserRole::TEACHER, center_)).message,
              NO_RIGHT);
}

// An and Bình tie at 7 above Chi's 6, and both must be named. With no lessons and no March scores,
// every name found comes from the study category.
TEST_F(HonorSuggestionTest, EqualBestsAreAllProposedAndAnotherCentersMarksNever)
{
    for (int i = 0; i < 3; ++i)
        item(klass_, QDate(2024, 4, 2), {{an_, 7}, {binh_, 7}, {chi_, 6}});
    const QString stranger = insert_student(other_center_, 1, u"Người Ngoài"_s);
    const QString far_class = insert_class(other_center_, u"XA"_s, {});
    // Three scores of 10 would make the stranger the best of that class, so nothing but the center
    // keeps the name out.
    for (int i = 0; i < 3; ++i)
        item(far_class, QDate(2024, 4, 2), {{stranger, 10}}, 1, other_center_);
    const auto found = service->suggestions(u"2024-04"_s, admin_);
    ASSERT_TRUE(found.ok);
    QStringList names;
    for (const HonorSuggestion &s : *found.value)
        names << s.student_name;
    EXPECT_EQ(names, (QStringList{u"Nguyễn Văn An"_s, u"Trần Thị Bình"_s}));
}

} // namespace
} // namespace vantora::testing
