#include "service_fixture.h"

#include "models/base.h"
#include "models/honor.h"
#include "repositories/honor_repository.h"
#include "services/honor_service.h"
#include "store/command_counter.h"
#include "support/study_records.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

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
        service.emplace();
    }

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
    ASSERT_TRUE(service->create_honor(honor(an_, u"  Học sinh xuất sắc  "_s), admin_).ok);
    models::HonorData no_class = honor(binh_, u"Chuyên cần cả tháng"_s);
    no_class.class_id.clear();
    no_class.category = u"attendance"_s;
    ASSERT_TRUE(service->create_honor(no_class, admin_).ok);
    models::HonorData march = honor(an_, u"Tiến bộ vượt bậc"_s);
    march.month = u"2024-03"_s;
    ASSERT_TRUE(service->create_honor(march, admin_).ok);
    EXPECT_EQ(audit_records().back().text(u"action"_s),
              u"Vinh danh Nguyễn Văn An: Tiến bộ vượt bậc"_s);

    store::CommandCounter::reset();
    const auto board = service->board(u"2024-04"_s, admin_);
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
    ASSERT_TRUE(service->create_honor(honor(binh_, u"Thi đấu"_s), admin_, chosen).ok);
    EXPECT_EQ(HonorRepository().count({{u"title"_s, u"Thi đấu"_s}}), 1);
}

TEST_F(HonorServiceTest, RefusesWhatAnHonorCannotHoldAndThoseWithoutTheKey)
{
    const QString stranger = insert_student(other_center_, 1, u"Người Ngoài"_s);
    struct Case
    {
        const char *what;
        std::function<void(models::HonorData &)> change;
        QString message;
    };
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
    Actor granted = role_actor(UserRole::STAFF, center_);
    granted.permissions = {u"honors"_s};
    EXPECT_TRUE(service->create_honor(honor(an_, u"Giỏi"_s), granted).ok);
    for (const Actor &actor :
         {role_actor(UserRole::STAFF, center_), role_actor(UserRole::TEACHER, center_),
          role_actor(UserRole::ACCOUNTANT, center_)}) {
        EXPECT_EQ(service->create_honor(honor(an_, u"Giỏi"_s), actor).message, NO_RIGHT);
        EXPECT_EQ(service->board(u"2024-04"_s, actor).message, NO_RIGHT);
    }
    EXPECT_EQ(HonorRepository().count({}), 1);
}

} // namespace
} // namespace vantora::testing
