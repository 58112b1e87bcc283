/*
 * Checks the admission service from creating a lead, through its notes, status moves and trial
 * lesson, to its conversion into an enrolled student. Most tests act as the administrator of one
 * center, call the service, and then read the lead, students, enrollments or audit records back to
 * see what was really written. Changes to a lead's data or status carry the revision it was read
 * at, and the helpers fetch it fresh unless a test wants an outdated one. Rules with many variants
 * run as parameterized cases. The last suite starts separate processes that act on the same lead
 * at once.
 */
#include "service_fixture.h"

#include "models/base.h"
#include "models/lead.h"
#include "repositories/class_repository.h"
#include "repositories/enrollment_repository.h"
#include "repositories/lead_repository.h"
#include "repositories/student_repository.h"
#include "services/admission_service.h"
#include "store/client.h"
#include "store/command_counter.h"
#include "support/installation_process.h"
#include "support/printers.h"
#include "support/study_records.h"
#include "support/test_server.h"
#include "utils/id_text.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

using models::LeadData;

// Refusals that several tests compare with, kept in one place.
const QString NO_RIGHT = u"Bạn không có quyền quản lý tuyển sinh."_s;
const QString NOT_FOUND = u"Không tìm thấy hồ sơ tuyển sinh."_s;

// A lead that passes validation as it stands, so a test changes just the field it is about. The
// default phone is shared; tests that depend on the phone pass their own.
LeadData lead(const QString &name, const QString &phone = u"0912345678"_s)
{
    LeadData data;
    data.full_name = name;
    data.parent_name = u"Phụ huynh "_s + name;
    data.parent_phone = phone;
    data.interest = u"Tiếng Anh lớp 6"_s;
    return data;
}

// Holds two centers, the administrator of the first, and the service with the repositories used to
// look behind it.
class AdmissionServiceTest : public ServiceTest
{
protected:
    // The base class goes first. The centers must exist before the administrator, whose record and
    // actor both carry the center's id.
    void SetUp() override
    {
        ServiceTest::SetUp();
        center_ = insert_center(u"Trung tâm A"_s, u"TTA"_s);
        other_center_ = insert_center(u"Trung tâm B"_s, u"TTB"_s);
        admin_id_ = insert_user(u"admin.a"_s, UserRole::CENTER_ADMIN, center_, u"Lê Quản Lý"_s);
        admin_ = center_admin_actor(admin_id_, center_);
        service_.emplace();
        leads_.emplace();
        students_.emplace();
        classes_.emplace();
    }

    // A refusal marks the test as failed but does not stop it; the empty id returned then makes
    // later lookups find nothing.
    QString create(const LeadData &data)
    {
        const auto result = service_->create_lead(data, admin_);
        EXPECT_TRUE(result.ok) << result.message.toStdString();
        return result.value.value_or(QString());
    }
    // Reads the database anew on each call, so a test sees the current state and not a copy from
    // before the service acted. An unknown id gives an empty document.
    store::Document stored(const QString &id) const
    {
        return leads_->find_by_id(id).value_or(store::Document{});
    }
    // The revision as stored right now. Tests of outdated screens keep an earlier result of it
    // instead of calling it again.
    std::int64_t revision(const QString &id) const
    {
        return BaseRepository::revision(stored(id), u"revision"_s);
    }
    // In stored order; a new note is expected at the end, which is why tests look at last(). At
    // least one note must exist for that.
    QStringList note_texts(const QString &id) const
    {
        QStringList texts;
        for (const store::Value &note : stored(id).get(u"notes"_s).as_array())
            texts << note.as_document().text(u"text"_s);
        return texts;
    }
    // Passes the current revision, so a refusal comes from the rule under test and not from an
    // outdated read.
    Result move(const QString &id, const QString &status, const QString &reason = {})
    {
        return service_->change_status(id, {status, reason}, revision(id), admin_);
    }
    // Takes the student's data from the stored lead and chooses a new student id on every call.
    // Two calls are therefore two different requests, whereas sending one result twice is a retry.
    LeadConversion conversion(const QString &id, const QString &class_id = {}) const
    {
        return {AdmissionService::student_data_for(stored(id)), class_id,
                models::new_id().to_hex()};
    }
    // Each call makes another user, named staff.1, staff.2 and so on, so names do not collide. The
    // permissions go both into the stored user and into the actor.
    Actor staff(const QStringList &permissions)
    {
        const QString id = insert_user(u"staff.%1"_s.arg(++users_made_), UserRole::STAFF, center_,
                                       u"Nhân Viên"_s, {}, permissions);
        return {id, u"Nhân Viên"_s, UserRole::STAFF, center_, permissions};
    }

    QString center_;
    QString other_center_;
    QString admin_id_;
    Actor admin_;
    int users_made_ = 0;
    // Optional because they are constructed in SetUp, after the base class has done its part.
    std::optional<AdmissionService> service_;
    std::optional<LeadRepository> leads_;
    std::optional<StudentRepository> students_;
    std::optional<ClassRepository> classes_;
};

// One way to spoil a valid lead, with the message expected for it. The name becomes the last part
// of the test's name, so it may hold only letters, digits and underscores.
struct InvalidLeadCase
{
    const char *name;
    std::function<void(LeadData &)> change;
    QString message;
};

class InvalidLeadTest : public AdmissionServiceTest,
                        public ::testing::WithParamInterface<InvalidLeadCase>
{
};

// Every case starts from an acceptable lead and breaks one field, so the message can only come
// from that field.
TEST_P(InvalidLeadTest, IsRefusedWithItsMessageAndNothingIsWritten)
{
    LeadData data = lead(u"Nguyễn Văn An"_s);
    GetParam().change(data);
    const auto created = service_->create_lead(data, admin_);
    EXPECT_FALSE(created.ok);
    EXPECT_EQ(created.message, GetParam().message);
    // The count covers all centers, so a refused lead would show wherever it was written.
    EXPECT_EQ(leads_->count(), 0);
}

// Blank input counts as no input: two spaces are no name, and a lone no-break space is no phone.
// The remaining cases hold a value that is present but not acceptable.
INSTANTIATE_TEST_SUITE_P(
    Rules, InvalidLeadTest,
    ::testing::Values(InvalidLeadCase{"NoName", [](LeadData &d) { d.full_name = u"  "_s; },
                                      u"Vui lòng nhập họ tên học sinh."_s},
                      InvalidLeadCase{"NoPhone", [](LeadData &d) { d.parent_phone = u"\u00a0"_s; },
                                      u"Vui lòng nhập số điện thoại liên hệ."_s},
                      InvalidLeadCase{"BadPhone", [](LeadData &d) { d.parent_phone = u"09ab"_s; },
                                      u"Số điện thoại không hợp lệ."_s},
                      InvalidLeadCase{"BadEmail", [](LeadData &d) { d.email = u"a@"_s; },
                                      u"Email không hợp lệ."_s},
                      InvalidLeadCase{"FutureBirth",
                                      [](LeadData &d) { d.date_of_birth = QDate(2030, 1, 1); },
                                      u"Ngày sinh không hợp lệ."_s},
                      InvalidLeadCase{"UnknownSource", [](LeadData &d) { d.source = u"tv"_s; },
                                      u"Nguồn hồ sơ không hợp lệ."_s}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(AdmissionServiceTest, ANewLeadIsStoredInItsKeyOrderAndAudited)
{
    // The spaces around the name must be gone from the stored document and from the audit text.
    LeadData data = lead(u"  Nguyễn Văn An "_s);
    data.next_contact_on = QDate(2024, 5, 3);
    const QString id = create(data);
    const store::Document saved = stored(id);
    QStringList keys;
    for (std::size_t i = 0; i < saved.size(); ++i)
        keys << saved.key_at(i);
    // Compared as an ordered list, so both the set of keys and their order are fixed.
    EXPECT_EQ(keys, (QStringList{u"_id"_s,           u"created_at"_s,      u"updated_at"_s,
                                 u"center_id"_s,     u"full_name"_s,       u"sort_name"_s,
                                 u"date_of_birth"_s, u"gender"_s,          u"grade"_s,
                                 u"school"_s,        u"parent_name"_s,     u"parent_phone"_s,
                                 u"email"_s,         u"address"_s,         u"source"_s,
                                 u"interest"_s,      u"consultant_id"_s,   u"status"_s,
                                 u"lost_reason"_s,   u"next_contact_on"_s, u"trial_class_id"_s,
                                 u"trial_on"_s,      u"student_id"_s,      u"notes"_s,
                                 u"revision"_s}));
    EXPECT_EQ(saved.text(u"full_name"_s), u"Nguyễn Văn An"_s);
    EXPECT_EQ(saved.text(u"status"_s), u"new"_s);
    EXPECT_EQ(saved.get(u"next_contact_on"_s).as_date()->to_qdate(), QDate(2024, 5, 3));
    const auto audits = audit_records();
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].text(u"action"_s), u"Thêm hồ sơ tuyển sinh Nguyễn Văn An"_s);
    EXPECT_EQ(audits[0].text(u"module"_s), u"admissions"_s);

    // A retry with the id chosen before finds its own write.
    const QString chosen = models::new_id().to_hex();
    // Both calls pass the same id. The second reports success because the lead is already there,
    // and still only one exists.
    ASSERT_TRUE(service_->create_lead(lead(u"Trần Bình"_s), admin_, chosen).ok);
    ASSERT_TRUE(service_->create_lead(lead(u"Trần Bình"_s), admin_, chosen).ok);
    EXPECT_EQ(leads_->count({{u"full_name"_s, u"Trần Bình"_s}}), 1);
}

// Tries the same steps as five actors. Whether an actor may manage admissions at all is kept apart
// from whether it can reach this particular lead.
TEST_F(AdmissionServiceTest, AccessFollowsTheRoleAndTheGrantedKey)
{
    const QString id = create(lead(u"Nguyễn Văn An"_s));
    const QString teacher = insert_user(u"gv"_s, UserRole::TEACHER, center_);
    const QString other_admin = insert_user(u"admin.b"_s, UserRole::CENTER_ADMIN, other_center_);
    struct Case
    {
        const char *who;
        Actor actor;
        bool allowed;
        QString refusal; // of a change to the lead of center A
    };
    // The administrator of the other center may manage leads, yet gets "not found" for this one,
    // so the answer does not reveal that it exists. A super admin is refused like a teacher.
    const std::vector<Case> cases = {
        {"staff with the key", staff({u"admissions"_s}), true, {}},
        {"staff without it", staff({u"students"_s}), false, NO_RIGHT},
        {"teacher", {teacher, u"GV"_s, UserRole::TEACHER, center_}, false, NO_RIGHT},
        {"super admin", super_actor(insert_super_admin()), false, NO_RIGHT},
        {"another center", center_admin_actor(other_admin, other_center_), true, NOT_FOUND},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(AdmissionService::can_manage(c.actor), c.allowed) << c.who;
        // An allowed actor leaves a lead in its own center here; the check after the loop counts
        // on the one made by the other center's administrator.
        EXPECT_EQ(service_->create_lead(lead(u"Lê Cường"_s), c.actor).ok, c.allowed) << c.who;
        const auto note = service_->add_note(id, u"Gọi lại"_s, c.actor);
        EXPECT_EQ(note.ok, c.refusal.isEmpty()) << c.who;
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(note.message, c.refusal) << c.who;
            EXPECT_FALSE(service_->get_lead(id, c.actor).ok) << c.who;
            EXPECT_EQ(service_->list_leads({}, c.actor).total,
                      c.allowed ? service_->list_leads({}, c.actor).total : 0)
                << c.who;
        }
    }
    // The other center sees only its own lead.
    const auto other_page =
        service_->list_leads({}, center_admin_actor(other_admin, other_center_));
    // Several leads of the first center are stored by now, so a single row shows that the list is
    // limited to the actor's center.
    ASSERT_EQ(other_page.rows.size(), 1u);
    EXPECT_EQ(id_text(other_page.rows[0].lead.get(u"center_id"_s)), other_center_);
}

// Phones are compared by their digits: "0912 345 678" and "0987.654.321" are found when typed
// without separators. The whole number must agree, so one digit less is another number.
TEST_F(AdmissionServiceTest, APhoneAlreadyKnownIsAskedAboutBeforeSaving)
{
    const QString first = create(lead(u"Nguyễn Văn An"_s, u"0912 345 678"_s));
    models::StudentData student;
    student.full_name = u"Trần Thị Bình"_s;
    student.parent_phone = u"0987.654.321"_s;
    students_->insert(models::build_student_doc(center_, u"HS00001"_s, student, QDate(2024, 1, 2)));
    models::StudentData elsewhere;
    elsewhere.full_name = u"Ở Nơi Khác"_s;
    elsewhere.parent_phone = u"0900000000"_s;
    // The same student code as above is accepted because this student belongs to the other center.
    students_->insert(
        models::build_student_doc(other_center_, u"HS00001"_s, elsewhere, QDate(2024, 1, 2)));

    struct Case
    {
        QString phone;
        QString lead_id; // the lead being edited
        // Empty when saving needs no confirmation. The question names the lead or student that
        // already has the phone.
        std::optional<QString> question;
    };
    const std::vector<Case> cases = {
        {u"0912345678"_s,
         {},
         u"Số điện thoại này đã có ở hồ sơ tuyển sinh Nguyễn Văn An. Vẫn lưu?"_s},
        {u"0987654321"_s, {}, u"Số điện thoại này đã có ở học sinh Trần Thị Bình. Vẫn lưu?"_s},
        {u"0912345678"_s, first, std::nullopt}, // its own phone
        {u"0900000000"_s, {}, std::nullopt},    // another center's student
        {u"091234567"_s, {}, std::nullopt},     // a different number
        {u"098765432"_s, {}, std::nullopt},     // part of the student's number only
    };
    // The id tells which lead is being edited, so that it is not reported as a duplicate of
    // itself.
    for (const Case &c : cases)
        EXPECT_EQ(service_->duplicate_phone_question(c.phone, c.lead_id, admin_), c.question)
            << c.phone.toStdString();
}

// One attempted move: the states to pass through first, then the target with its reason and the
// expected answer.
struct MoveCase
{
    QStringList path; // states moved through first, from "new"
    QString to;
    QString reason;
    QString refusal; // empty: allowed
};

class LeadStatusTest : public AdmissionServiceTest, public ::testing::WithParamInterface<MoveCase>
{
};

TEST_P(LeadStatusTest, MovesAsTheStateMachineAllows)
{
    const QString id = create(lead(u"Nguyễn Văn An"_s));
    // The reason is given on every step although only "lost" asks for one, so a path may contain
    // any state.
    for (const QString &state : GetParam().path)
        ASSERT_TRUE(move(id, state, u"Xa nhà"_s).ok) << state.toStdString();
    // Read back instead of taken from the path, which is empty for a lead that is still new.
    const QString from = stored(id).text(u"status"_s);
    const QStringList notes_before = note_texts(id);
    const Result result = move(id, GetParam().to, GetParam().reason);
    // A refused move must leave neither a new status nor a note behind.
    if (!GetParam().refusal.isEmpty()) {
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, GetParam().refusal);
        EXPECT_EQ(stored(id).text(u"status"_s), from);
        EXPECT_EQ(note_texts(id), notes_before);
        return;
    }
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(stored(id).text(u"status"_s), GetParam().to);
    // The service writes the note about the move itself, naming the old and the new state.
    EXPECT_EQ(note_texts(id).last(), AdmissionService::status_note(from, GetParam().to));
    // Any other target leaves the reason empty. A lead lost because of "Xa nhà" and reopened as
    // contacted no longer carries it.
    EXPECT_EQ(stored(id).text(u"lost_reason"_s),
              GetParam().to == u"lost"_s ? GetParam().reason : QString());
}

// Moves go forwards and may skip states, as from new to tested, but do not go back. "Lost" needs a
// reason that is not blank, and is left only by way of "contacted". "Enrolled" is refused here
// because conversion has to create the student with it.
INSTANTIATE_TEST_SUITE_P(
    Rules, LeadStatusTest,
    ::testing::Values(
        MoveCase{{}, u"contacted"_s, {}, {}}, MoveCase{{u"contacted"_s}, u"tested"_s, {}, {}},
        MoveCase{{u"contacted"_s, u"tested"_s}, u"trial"_s, {}, {}},
        MoveCase{{}, u"tested"_s, {}, {}}, // a test taken before any call
        MoveCase{{u"tested"_s},
                 u"contacted"_s,
                 {},
                 u"Không thể chuyển hồ sơ từ Đã test về Đã liên hệ."_s},
        MoveCase{{}, u"new"_s, {}, u"Hồ sơ đã ở trạng thái Mới."_s},
        MoveCase{
            {}, u"enrolled"_s, {}, u"Hãy dùng “Chuyển thành học sinh” để ghi danh hồ sơ này."_s},
        MoveCase{{}, u"lost"_s, u"  "_s, u"Vui lòng nhập lý do."_s},
        MoveCase{{u"contacted"_s, u"trial"_s}, u"lost"_s, u"Học phí cao"_s, {}},
        MoveCase{{u"lost"_s}, u"contacted"_s, {}, {}},
        MoveCase{{u"lost"_s},
                 u"trial"_s,
                 {},
                 u"Hồ sơ không theo học chỉ mở lại được ở trạng thái Đã liên hệ."_s},
        MoveCase{{}, u"waiting"_s, {}, u"Trạng thái hồ sơ không hợp lệ."_s}));

TEST_F(AdmissionServiceTest, AStaleScreenDoesNotOverwriteWhatWasStoredSince)
{
    const QString id = create(lead(u"Nguyễn Văn An"_s));
    // Both screens start from this revision. The first save moves the stored one on, which makes
    // it outdated for whatever follows.
    const std::int64_t seen = revision(id);
    LeadData changed = lead(u"Nguyễn Văn An"_s);
    changed.interest = u"Toán lớp 7"_s;
    ASSERT_TRUE(service_->update_lead(id, changed, seen, admin_).ok);

    LeadData stale = lead(u"Nguyễn Văn An"_s);
    stale.interest = u"Văn lớp 6"_s;
    const Result refused = service_->update_lead(id, stale, seen, admin_);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, u"Hồ sơ này vừa được cập nhật ở máy khác. Vui lòng tải lại."_s);
    // A status change is held to the same revision as an edit of the fields, so it is refused too.
    EXPECT_FALSE(service_->change_status(id, {u"contacted"_s, {}}, seen, admin_).ok);
    EXPECT_EQ(stored(id).text(u"interest"_s), u"Toán lớp 7"_s);
    EXPECT_EQ(stored(id).text(u"status"_s), u"new"_s);
    // The newest audit record is still that of an update.
    EXPECT_EQ(audit_records().back().text(u"action"_s),
              u"Cập nhật hồ sơ tuyển sinh Nguyễn Văn An"_s);
}

// Checks where the time and author of a note come from, and that a status move adds its note to
// the same list.
TEST_F(AdmissionServiceTest, NotesCarryTheServersTimeAndTheirAuthor)
{
    const QString id = create(lead(u"Nguyễn Văn An"_s));
    const QDateTime server(QDate(2024, 5, 2), QTime(14, 5), Qt::UTC);
    // Replaces the server's time until the end of the test. The fixed instant is what the first
    // note must carry.
    const ServerClockScope clock([&] { return server; });
    // A blank note is refused and not stored, as the count of two further down confirms.
    EXPECT_EQ(service_->add_note(id, u"  "_s, admin_).message,
              u"Vui lòng nhập nội dung ghi chú."_s);
    ASSERT_TRUE(service_->add_note(id, u"Phụ huynh hẹn gọi lại tối thứ Sáu"_s, admin_).ok);
    ASSERT_TRUE(move(id, u"contacted"_s).ok);
    const auto details = service_->get_lead(id, admin_);
    ASSERT_TRUE(details.ok);
    ASSERT_EQ(details.value->notes.size(), 2u);
    EXPECT_EQ(details.value->notes[0].at.toUTC(), server);
    EXPECT_EQ(details.value->notes[0].author, u"Lê Quản Lý"_s);
    EXPECT_EQ(details.value->notes[0].text, u"Phụ huynh hẹn gọi lại tối thứ Sáu"_s);
    // Written by the move, not by add_note, and placed after the note entered by hand.
    EXPECT_EQ(details.value->notes[1].text, u"Trạng thái: Mới → Đã liên hệ"_s);
}

// Four leads differ in name, phone, source, status and contact day, so that each query below picks
// out its own.
TEST_F(AdmissionServiceTest, TheListSearchesTonelessNamesAndPhoneDigitsAndFilters)
{
    // Makes 10 May the current day, which decides which contacts are due.
    const ServerClockScope clock(
        [] { return QDateTime(QDate(2024, 5, 10), QTime(9, 0), Qt::UTC); });
    LeadData an = lead(u"Nguyễn Văn An"_s, u"0912 345 678"_s);
    an.next_contact_on = QDate(2024, 5, 10);
    an.source = u"facebook"_s;
    const QString an_id = create(an);
    LeadData binh = lead(u"Trần Thị Bình"_s, u"0987654321"_s);
    binh.next_contact_on = QDate(2024, 5, 11); // tomorrow
    create(binh);
    LeadData cuong = lead(u"Lê Cường"_s, u"0911111111"_s);
    // Long overdue, but the lead is lost just below, so it must not appear among the due ones.
    cuong.next_contact_on = QDate(2024, 5, 1);
    const QString cuong_id = create(cuong);
    ASSERT_TRUE(move(cuong_id, u"lost"_s, u"Chuyển nhà"_s).ok);
    LeadData dung = lead(u"Phạm Dũng"_s, u"0922222222"_s);
    dung.next_contact_on = QDate(2024, 4, 30);
    create(dung);

    struct Case
    {
        LeadQuery query;
        QStringList names;
    };
    // Fills a query from its arguments; those left out stay empty and do not filter.
    const auto query = [](const QString &search, const QString &status = {},
                          const QString &source = {}, bool due = false) {
        LeadQuery q;
        q.search = search;
        q.status = status;
        q.source = source;
        q.contact_due = due;
        return q;
    };
    // Part of a phone is enough here, unlike in the duplicate check: "0912.345" finds 0912 345
    // 678. Names match without tone marks and in any case.
    const std::vector<Case> cases = {
        {query(u"nguyen van"_s), {u"Nguyễn Văn An"_s}},
        {query(u"0912.345"_s), {u"Nguyễn Văn An"_s}},
        {query(u"BINH"_s), {u"Trần Thị Bình"_s}},
        {query({}, u"lost"_s), {u"Lê Cường"_s}},
        {query({}, {}, u"facebook"_s), {u"Nguyễn Văn An"_s}},
        // "Cần liên hệ": open leads due today or before, the earliest first.
        {query({}, {}, {}, true), {u"Phạm Dũng"_s, u"Nguyễn Văn An"_s}},
    };
    for (const Case &c : cases) {
        // Reset for each query, so the limit of three commands holds for one list call whatever
        // its filter.
        store::CommandCounter::reset();
        const LeadPage page = service_->list_leads(c.query, admin_);
        EXPECT_LE(store::CommandCounter::count(), 3u);
        QStringList names;
        for (const LeadRow &row : page.rows)
            names << row.lead.text(u"full_name"_s);
        EXPECT_EQ(names, c.names) << c.query.search.toStdString();
    }
    QStringList due;
    for (const store::Document &found : service_->contact_due(admin_))
        due << found.text(u"full_name"_s);
    // The separate list agrees with the filter: 30 April comes before 10 May, 11 May is still
    // ahead, and the lost lead is left out.
    EXPECT_EQ(due, (QStringList{u"Phạm Dũng"_s, u"Nguyễn Văn An"_s}));
    // Newest first.
    EXPECT_EQ(id_text(service_->list_leads({}, admin_).rows.back().lead.get(u"_id"_s)), an_id);
}

// Setting a trial does three things at once: it stores the class and day, moves the status and
// adds the note.
TEST_F(AdmissionServiceTest, ATrialLessonMovesTheLeadAndShowsInTheClassRoster)
{
    const QString id = create(lead(u"Nguyễn Văn An"_s));
    const QString klass = insert_class(center_, u"TA6"_s, {});
    const QString elsewhere = insert_class(other_center_, u"TB6"_s, {});
    // A class of the other center is answered as not found, and the lead is left for the next
    // attempt.
    EXPECT_EQ(service_->set_trial(id, elsewhere, QDate(2024, 5, 6), revision(id), admin_).message,
              u"Không tìm thấy lớp học."_s);
    const Result set = service_->set_trial(id, klass, QDate(2024, 5, 6), revision(id), admin_);
    ASSERT_TRUE(set.ok) << set.message.toStdString();
    EXPECT_EQ(set.message, u"Đã xếp học thử lớp TA6 ngày 06/05/2024."_s);
    EXPECT_EQ(stored(id).text(u"status"_s), u"trial"_s);
    EXPECT_EQ(note_texts(id).last(), u"Trạng thái: Mới → Học thử"_s);

    // The day is the start of the period asked for: from 1 May the trial of 6 May is still to
    // come, from 7 May it is over and the roster shows no guest.
    const auto guests = service_->trial_guests(klass, QDate(2024, 5, 1), admin_);
    ASSERT_EQ(guests.size(), 1u);
    EXPECT_EQ(guests[0].full_name, u"Nguyễn Văn An"_s);
    EXPECT_EQ(guests[0].day, QDate(2024, 5, 6));
    EXPECT_TRUE(service_->trial_guests(klass, QDate(2024, 5, 7), admin_).empty());
    // The list row carries the class code, so the screen need not look the class up by its id.
    EXPECT_EQ(service_->list_leads({}, admin_).rows[0].trial_class_code, u"TA6"_s);
}

// Follows one conversion through everything it writes: the student, the link and status of the
// lead, the enrollment and the audit record.
TEST_F(AdmissionServiceTest, ConvertingMakesOneStudentFromTheLeadAndEnrollsIt)
{
    LeadData data = lead(u"Nguyễn Văn An"_s);
    data.school = u"THCS Lê Lợi"_s;
    data.grade = u"6"_s;
    const QString id = create(data);
    const QString klass = insert_class(center_, u"TA6"_s, {});
    // Kept in a variable because the same request, with the same student id, is sent again below.
    const LeadConversion request = conversion(id, klass);
    const auto converted = service_->convert_to_student(id, request, admin_);
    ASSERT_TRUE(converted.ok) << converted.message.toStdString();
    EXPECT_EQ(converted.message, u"Đã tạo học sinh HS00001 và xếp vào lớp TA6."_s);
    EXPECT_TRUE(converted.value->enrolled);

    // Found under the id chosen by the caller before the conversion. That id is what lets a retry
    // recognise its own student.
    const store::Document student = students_->find_by_id(request.student_id).value();
    EXPECT_EQ(student.text(u"full_name"_s), u"Nguyễn Văn An"_s);
    EXPECT_EQ(student.text(u"school"_s), u"THCS Lê Lợi"_s);
    EXPECT_EQ(student.text(u"parent_phone"_s), u"0912345678"_s);
    EXPECT_EQ(stored(id).text(u"status"_s), u"enrolled"_s);
    EXPECT_EQ(id_text(stored(id).get(u"student_id"_s)), request.student_id);
    EXPECT_EQ(note_texts(id).last(), u"Trạng thái: Mới → Đã nhập học"_s);
    EXPECT_EQ(EnrollmentRepository().count_active(klass), 1);
    const auto audits = audit_records();
    // Searches all records instead of the last one, since the conversion may audit other steps as
    // well and their order is not part of the rule.
    EXPECT_TRUE(std::any_of(audits.begin(), audits.end(), [](const store::Document &audit) {
        return audit.text(u"action"_s) == u"Chuyển hồ sơ Nguyễn Văn An thành học sinh HS00001"_s;
    }));

    // The same request again (its reply lost) finds its own student; another is refused.
    const std::size_t audited = audit_records().size();
    // The lead already points to this request's student, so the call succeeds without another
    // audit record, student or enrollment.
    EXPECT_TRUE(service_->convert_to_student(id, request, admin_).ok);
    EXPECT_EQ(audit_records().size(), audited);
    // A new call of the helper brings another student id, which no longer fits the lead's link and
    // is refused.
    const auto again = service_->convert_to_student(id, conversion(id), admin_);
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.message, u"Hồ sơ này vừa được chuyển thành học sinh ở máy khác."_s);
    EXPECT_EQ(students_->count(), 1);
    EXPECT_EQ(EnrollmentRepository().count_active(klass), 1);
}

// Creating the student and placing it in a class are separate outcomes: a failed placement does
// not undo the student.
TEST_F(AdmissionServiceTest, AFullClassKeepsTheStudentAndSaysWhyItWasNotPlaced)
{
    const QString klass = insert_class(center_, u"TA6"_s, {});
    // Room for one, taken by the student inserted next, so the class is full at 1/1. That
    // student's number is also why the new one becomes HS00002.
    store::Document capacity{{u"capacity"_s, 1}};
    classes_->update(klass, capacity);
    insert_enrollment(center_, klass, insert_student(center_, 1, u"Đã Có"_s), QDate(2024, 4, 1));
    const QString id = create(lead(u"Nguyễn Văn An"_s));
    const auto converted = service_->convert_to_student(id, conversion(id, klass), admin_);
    // The result is ok although no place was found; only the enrolled flag and the message tell
    // the difference.
    ASSERT_TRUE(converted.ok);
    EXPECT_FALSE(converted.value->enrolled);
    EXPECT_EQ(converted.message,
              u"Đã tạo học sinh HS00002; chưa xếp lớp: Lớp đã đủ sĩ số (1/1)."_s);
    EXPECT_EQ(stored(id).text(u"status"_s), u"enrolled"_s);
}

TEST_F(AdmissionServiceTest, AStudentThatCannotBeWrittenReleasesTheLead)
{
    const QString id = create(lead(u"Nguyễn Văn An"_s));
    LeadConversion request = conversion(id);
    // The lead itself is valid. Only the student's data is spoiled, so the refusal comes from the
    // student's side of the conversion.
    request.student.phone = u"abc"_s;
    const auto refused = service_->convert_to_student(id, request, admin_);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, u"Số điện thoại không hợp lệ."_s);
    // Staff who may not make students are refused before the lead is claimed.
    const auto no_students =
        service_->convert_to_student(id, conversion(id), staff({u"admissions"_s}));
    EXPECT_EQ(no_students.message, u"Bạn không có quyền quản lý học sinh."_s);
    // A link left behind by either refusal would block the lead for good, because later requests
    // would take it as converted.
    EXPECT_TRUE(stored(id).get(u"student_id"_s).is_null());
    EXPECT_EQ(students_->count(), 0);
    // Succeeds with yet another student id, which shows that the lead is free again.
    EXPECT_TRUE(service_->convert_to_student(id, conversion(id), admin_).ok);

    // A lost lead is reopened before it is converted.
    const QString lost = create(lead(u"Trần Bình"_s, u"0987654321"_s));
    ASSERT_TRUE(move(lost, u"lost"_s, u"Xa nhà"_s).ok);
    EXPECT_EQ(service_->convert_to_student(lost, conversion(lost), admin_).message,
              u"Hồ sơ đang ở trạng thái Không theo học: hãy mở lại hồ sơ trước."_s);
}

// Leads are written with chosen days directly through the repository, since the service would
// stamp them with the current time.
TEST_F(AdmissionServiceTest, FiguresOfAPeriodComeFromOneAggregation)
{
    // Ten in the morning local time, converted to UTC. The figures are asked for by calendar day.
    const auto at = [](int month, int day) {
        return QDateTime(QDate(2024, month, day), QTime(10, 0)).toUTC();
    };
    const auto add = [&](const QString &name, const QString &source, const QDateTime &created) {
        const QString id = leads_->insert(models::build_lead_doc(
            center_,
            [&] {
                LeadData data = lead(name);
                data.source = source;
                return data;
            }(),
            created));
        return id;
    };
    // ASSERT inside a lambda leaves only the lambda, so a failed note marks the test as failed
    // while the remaining setup still runs.
    const auto note = [&](const QString &id, const QDateTime &when, const QString &text) {
        ASSERT_TRUE(leads_->add_note(id, models::lead_note(when, admin_id_, text)));
    };
    // Writes the status without a note. The notes are added by hand with their own times, as the
    // figures depend on when a state was reached.
    const auto set = [&](const QString &id, const QString &status, const QString &reason = {}) {
        store::Document fields{{u"status"_s, status}, {u"lost_reason"_s, reason}};
        leads_->update(id, fields);
    };
    // Enrolled 10 days after it was created, on 15 January.
    const QString a = add(u"A"_s, u"facebook"_s, at(1, 5));
    note(a, at(1, 6), u"Trạng thái: Mới → Đã liên hệ"_s);
    note(a, at(1, 15), u"Trạng thái: Đã liên hệ → Đã nhập học"_s);
    set(a, u"enrolled"_s);
    // Enrolled 20 days after it was created, on 21 February, and without passing "contacted".
    const QString b = add(u"B"_s, u"facebook"_s, at(2, 1));
    note(b, at(2, 2), u"Trạng thái: Mới → Đã test"_s);
    note(b, at(2, 21), u"Trạng thái: Đã test → Đã nhập học"_s);
    set(b, u"enrolled"_s);
    const QString c = add(u"C"_s, u"zalo"_s, at(2, 10));
    note(c, at(2, 11), u"Trạng thái: Mới → Đã liên hệ"_s);
    note(c, at(2, 12), u"Trạng thái: Đã liên hệ → Không theo học"_s);
    set(c, u"lost"_s, u"Học phí cao"_s);
    add(u"D"_s, u"zalo"_s, at(3, 3));
    // Created one day after the period ends, so it must not count anywhere.
    add(u"Ngoài kỳ"_s, u"zalo"_s, at(4, 1));
    // Another tool's lead whose source is no text moves no total of a source.
    leads_->insert({{u"created_at"_s, store::DateTime::from_qdatetime(at(3, 4))},
                    {u"center_id"_s, models::to_object_id(center_)},
                    {u"source"_s, 7}});

    // Reset after all the inserts, so that only the commands of the figures are counted.
    store::CommandCounter::reset();
    const auto figures = service_->figures(QDate(2024, 1, 1), QDate(2024, 3, 31), admin_);
    EXPECT_EQ(store::CommandCounter::count(), 1u);
    ASSERT_TRUE(figures.ok);
    const LeadFigures &counts = figures.value->counts;
    // A, B, C, D and the lead of the other tool. That last one is missing from the totals by
    // source, which add up to 4.
    EXPECT_EQ(counts.new_leads, 5);
    EXPECT_EQ(counts.by_source,
              (std::map<QString, std::int64_t>{{u"facebook"_s, 2}, {u"zalo"_s, 2}}));
    // Counts the leads that ever reached a state, taken from their notes: A is enrolled and C is
    // lost by now, yet both were contacted once.
    EXPECT_EQ(counts.reached.at(u"contacted"_s), 2);
    EXPECT_EQ(counts.reached.at(u"tested"_s), 1);
    EXPECT_EQ(counts.reached.at(u"enrolled"_s), 2);
    EXPECT_EQ(counts.reached.at(u"lost"_s), 1);
    EXPECT_EQ(counts.enrolled, 2);
    EXPECT_EQ(counts.lost_by_reason, (std::map<QString, std::int64_t>{{u"Học phí cao"_s, 1}}));
    // January has A, February B and C, March D and the other tool's lead. A month without an
    // enrollment keeps its place with 0, as March does below.
    EXPECT_EQ(counts.new_by_month, (std::vector<std::int64_t>{1, 2, 2}));
    EXPECT_EQ(counts.enrolled_by_month, (std::vector<std::int64_t>{1, 1, 0}));
    // Two enrolled out of five new leads.
    EXPECT_DOUBLE_EQ(figures.value->conversion_rate, 0.4);
    ASSERT_TRUE(figures.value->median_days);
    // With an even number of values the median is the mean of the middle two.
    EXPECT_DOUBLE_EQ(*figures.value->median_days, 15.0); // 10 and 20 days

    EXPECT_EQ(service_->figures(QDate(2024, 3, 1), QDate(2024, 2, 1), admin_).message,
              u"Khoảng thời gian không hợp lệ."_s);
    EXPECT_EQ(service_->figures(QDate(2024, 1, 1), QDate(2024, 3, 1), staff({})).message, NO_RIGHT);
}

// Forces the overlap in one process, without relying on timing: the service's own request for the
// time triggers the competing write.
TEST_F(AdmissionServiceTest, ALeadClaimedByAnotherInstallationAfterItWasReadMakesNoStudent)
{
    const QString id = create(lead(u"Nguyễn Văn An"_s));
    // The other installation claims the lead between this one's reading and its claim (the
    // server's time is read in between).
    store::Client other(TestServer::get().uri(database_name_));
    const QString theirs = models::new_id().to_hex();
    bool claimed = false;
    const ServerClockScope clock([&] {
        // The time may be asked for more than once; the flag lets only the first request write the
        // claim.
        if (!claimed) {
            claimed = true;
            other.database(database_name_)
                .collection(u"leads"_s)
                .update_many(
                    {{u"_id"_s, *models::to_object_id(id)}, {u"student_id"_s, store::Null{}}},
                    {{u"$set"_s,
                      store::Document{{u"student_id"_s, *models::to_object_id(theirs)}}}});
        }
        return ServiceTest::fixed_now();
    });
    const auto converted = service_->convert_to_student(id, conversion(id), admin_);
    // Proves that the competing write really took place during the call, without which the refusal
    // would mean nothing.
    EXPECT_TRUE(claimed);
    EXPECT_FALSE(converted.ok);
    EXPECT_EQ(converted.message, u"Hồ sơ này vừa được chuyển thành học sinh ở máy khác."_s);
    EXPECT_EQ(students_->count(), 0);
    // The losing call must not overwrite or clear the link that the other installation set.
    EXPECT_EQ(id_text(stored(id).get(u"student_id"_s)), theirs);
}

// Separate installations, each a process with its own client, released together.
class AdmissionRaceTest : public AdmissionServiceTest
{
protected:
    // Which process comes first differs from run to run, so each race is repeated with a new lead.
    static constexpr int ROUNDS = 10;
    // Each inner list is one process: the command followed by its arguments. Results come back in
    // the order of the commands, which the tests use to tell who won.
    std::vector<Result> together(const std::vector<QStringList> &commands) const
    {
        return run_together(TestServer::get().uri(database_name_), database_name_, center_,
                            admin_id_, commands);
    }
};

// Both processes ask for the same lead and class. One must win, and the loser must be told why
// instead of failing in some other way.
TEST_F(AdmissionRaceTest, ConvertingTheSameLeadAtOnceMakesOneStudent)
{
    const QString klass = insert_class(center_, u"TA6"_s, {});
    for (int round = 0; round < ROUNDS; ++round) {
        // The round is padded to two digits, so round 3 gets 0900000003 and every lead has a valid
        // phone of its own.
        const QString id = create(
            lead(u"Học Sinh %1"_s.arg(round), u"09000000%1"_s.arg(round, 2, 10, QLatin1Char('0'))));
        const auto results =
            together({{u"convert-lead"_s, id, klass}, {u"convert-lead"_s, id, klass}});
        const auto won =
            std::count_if(results.begin(), results.end(), [](const Result &r) { return r.ok; });
        EXPECT_EQ(won, 1) << "round " << round;
        for (const Result &result : results) {
            if (!result.ok) {
                EXPECT_EQ(result.message, u"Hồ sơ này vừa được chuyển thành học sinh ở máy khác."_s)
                    << "round " << round;
            }
        }
        // Counted by the round's own name, so students from earlier rounds do not interfere.
        EXPECT_EQ(students_->count({{u"full_name"_s, u"Học Sinh %1"_s.arg(round)}}), 1)
            << "round " << round;
        EXPECT_EQ(id_text(stored(id).get(u"student_id"_s)).isEmpty(), false);
    }
    // One enrollment for each round; a loser that still enrolled its student would push the number
    // higher.
    EXPECT_EQ(EnrollmentRepository().count_active(klass), ROUNDS);
}

// Both processes save from the same revision but with different interests, so the stored text
// shows whose save went through.
TEST_F(AdmissionRaceTest, TwoSavesFromTheSameRevisionLeaveOneWinner)
{
    for (int round = 0; round < ROUNDS; ++round) {
        const QString id = create(lead(u"Học Sinh %1"_s.arg(round)));
        // Read once, before either process starts, and passed as text because it travels as a
        // command argument.
        const QString seen = QString::number(revision(id));
        const auto results =
            together({{u"save-lead"_s, id, seen, u"Toán"_s}, {u"save-lead"_s, id, seen, u"Văn"_s}});
        const auto won =
            std::find_if(results.begin(), results.end(), [](const Result &r) { return r.ok; });
        // Stops here if nobody won; otherwise the winner worked out below would be meaningless.
        ASSERT_NE(won, results.end()) << "round " << round;
        EXPECT_EQ(
            std::count_if(results.begin(), results.end(), [](const Result &r) { return r.ok; }), 1)
            << "round " << round;
        for (const Result &result : results) {
            if (!result.ok) {
                EXPECT_EQ(result.message,
                          u"Hồ sơ này vừa được cập nhật ở máy khác. Vui lòng tải lại."_s);
            }
        }
        // The first command saves "Toán" and the second "Văn", so the position of the successful
        // result gives the text that must be stored.
        const QString winner = won == results.begin() ? u"Toán"_s : u"Văn"_s;
        EXPECT_EQ(stored(id).text(u"interest"_s), winner) << "round " << round;
        // Moved on by exactly one, so the refused save did not touch the lead.
        EXPECT_EQ(revision(id), seen.toLongLong() + 1);
    }
}

} // namespace
} // namespace vantora::testing
