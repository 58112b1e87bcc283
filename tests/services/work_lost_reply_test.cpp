#include "service_fixture.h"

#include "repositories/learning_review_repository.h"
#include "repositories/submission_repository.h"
#include "services/assignment_service.h"
#include "services/learning_service.h"
#include "support/lost_reply_fixture.h"
#include "support/study_records.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

// The server stores a mark or a comment and its reply is lost: saved again from the same table,
// it is found stored as given, said done and never written twice; the lost save audits nothing,
// each save that finds it done audits it.
class WorkLostReplyTest : public LostReplyFixture<ServiceTest>
{
protected:
    void SetUp() override
    {
        LostReplyFixture::SetUp();
        center_ = insert_center(u"Hà Nội"_s, u"HN"_s);
        admin_ = insert_user(u"hn.admin"_s, UserRole::CENTER_ADMIN, center_);
        math_ = insert_class(center_, u"TOAN6A"_s, {});
        an_ = insert_student(center_, 1, u"Nguyễn Văn An"_s);
        insert_enrollment(center_, math_, an_, QDate(2024, 4, 1));
        models::AssignmentData data;
        data.class_id = math_;
        data.kind = u"homework"_s;
        data.title = u"Bài 1"_s;
        data.assigned_on = QDate(2024, 4, 22);
        data.max_score = 10;
        item_ = *AssignmentService().create_assignment(actor(), data).value;
    }
    Actor actor() const { return {admin_, u"Quản lý"_s, UserRole::CENTER_ADMIN, center_}; }
    int audits_of(const QString &action) const
    {
        int count = 0;
        for (const store::Document &record : audit_records())
            count += record.text(u"action"_s) == action;
        return count;
    }

    QString center_, admin_, math_, an_, item_;
};

using Answers = std::vector<std::optional<QString>>;

TEST_F(WorkLostReplyTest, AMarkSavedAgainIsStoredOnce)
{
    const QString done = u"Đã lưu kết quả 1 học sinh."_s;
    // A first mark (an insert), then a correction of it (an update at revision 1).
    const struct
    {
        QString command;
        MarkInput mark;
        std::int64_t revision;
    } cases[] = {{u"insert"_s, {an_, u"done"_s, 8, {}, 0}, 1},
                 {u"update"_s, {an_, u"late"_s, 6.5, {}, 1}, 2}};
    int audits = 0;
    for (const auto &c : cases) {
        const Answers answers = tried(c.command, u"submissions"_s, [&] {
            return AssignmentService().save_marks(actor(), item_, {c.mark});
        });
        EXPECT_EQ(answers, (Answers{std::nullopt, done, done})) << c.command.toStdString();
        const auto stored = SubmissionRepository().find_by_assignment(item_);
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].text(u"status"_s), c.mark.status);
        EXPECT_EQ(stored[0].get(u"revision"_s).as_int64(), c.revision);
        // Audited by each of the two saves that found it done, never by the lost one.
        audits += 2;
        EXPECT_EQ(audits_of(u"Chấm bài Bài 1 lớp TOAN6A: 1 học sinh"_s), audits);
    }
}

TEST_F(WorkLostReplyTest, ACommentSavedAgainIsStoredOnce)
{
    const QString done = u"Đã lưu nhận xét 1 học sinh."_s;
    const Answers answers = tried(u"insert"_s, u"learning_reviews"_s, [&] {
        return LearningService().save_comments(actor(), math_, u"2024-04"_s,
                                               {{an_, u"Chăm chỉ."_s, 0}});
    });
    EXPECT_EQ(answers, (Answers{std::nullopt, done, done}));
    const auto stored = LearningReviewRepository().find_month(math_, u"2024-04"_s);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].get(u"revision"_s).as_int64(), 1);
}

} // namespace
} // namespace vantora::testing
