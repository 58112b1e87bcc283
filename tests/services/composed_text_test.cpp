/*
 * Checks that Vietnamese text handed to the student, class, user and center services in decomposed
 * Unicode ends up stored in composed form. Each case pairs a function that sends such text through
 * a service with the field to read back and the text expected there. One parameterised test runs
 * the function on its fixture and compares that field of the returned document. The fixture's
 * set-up inserts the center and the admin actor that the service calls act for, so it has to
 * finish before a case runs.
 */
#include "service_fixture.h"

#include "repositories/class_repository.h"
#include "repositories/student_repository.h"
#include "services/center_service.h"
#include "services/class_service.h"
#include "services/student_service.h"
#include "services/user_service.h"
#include "utils/id_text.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

// Text as Unikey's "Unicode tổ hợp" or a macOS file writes it: letters and marks apart.
QString nfd(const QString &text)
{
    // Form D splits "ễ" into e, circumflex and tilde, three code points instead of one. "Đ" has no
    // decomposition and stays as it is, so a sample text needs other accented letters to exercise
    // the conversion.
    return text.normalized(QString::NormalizationForm_D);
}

// The accessors are public because the case functions are lambdas outside the class and reach the
// fixture only through a reference.
class ComposedTextTest : public ServiceTest
{
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        center_ = insert_center(u"Trung tâm A"_s, u"TTA"_s);
        // The center comes first because both the account and the actor take its id.
        admin_ =
            center_admin_actor(insert_user(u"admin.a"_s, UserRole::CENTER_ADMIN, center_), center_);
    }

public:
    QString center() const { return center_; }
    const Actor &admin() const { return admin_; }
    store::Document user_doc(const QString &id) const { return user(id); }
    // Dereferences the lookup unchecked, relying on the center that SetUp inserted.
    store::Document center_doc() const { return *centers_->find_by_id(center_); }

private:
    QString center_;
    Actor admin_;
};

struct ComposedCase
{
    // Becomes the last part of the test name, as in "StoresTheComposedForm/StudentName", so it
    // must be unique and free of spaces and punctuation.
    const char *name;
    // Makes the service store a decomposed text; gives the stored document.
    std::function<store::Document(ComposedTextTest &)> store;
    QString key;
    QString expected; // composed
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes.
void PrintTo(const ComposedCase &c, std::ostream *os)
{
    *os << c.name;
}

// WithParamInterface adds GetParam() without bringing in a second ::testing::Test base beside the
// one from the fixture.
class ComposedTextCaseTest : public ComposedTextTest,
                             public ::testing::WithParamInterface<ComposedCase>
{
};

// Uses EXPECT because ASSERT macros cannot be used in a function that returns a value. After a
// failure the code runs on, and value_or avoids dereferencing an empty optional.
store::Document created_student(ComposedTextTest &test, const models::StudentData &data)
{
    const auto result = StudentService().create_student(data, test.admin());
    EXPECT_TRUE(result.ok) << result.message.toStdString();
    return StudentRepository()
        .find_by_id(result.value.value_or(QString()))
        .value_or(store::Document{});
}

store::Document imported_student(ComposedTextTest &test, const QByteArray &csv)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(u"nfd.csv"_s));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(csv);
    // Closing flushes the buffered bytes, so the import reads the complete file. The directory is
    // deleted on return, which is why the import has to happen inside this function.
    file.close();
    const auto result = StudentService().import_csv(file.fileName(), test.admin());
    EXPECT_TRUE(result.ok) << result.message.toStdString();
    // There is no filter, so the imported row must be the only student for this to pick the right
    // one.
    return StudentRepository().find_one({}).value_or(store::Document{});
}

TEST_P(ComposedTextCaseTest, StoresTheComposedForm)
{
    const store::Document stored = GetParam().store(*this);
    // QString equality compares code units and does not normalize, so a decomposed value fails
    // here even though it looks identical on screen.
    EXPECT_EQ(stored.text(GetParam().key), GetParam().expected);
}

// The name is set before fill runs, so a case can overwrite it. A plain function pointer accepts
// only lambdas without captures.
models::StudentData student_with(void (*fill)(models::StudentData &))
{
    models::StudentData data;
    data.full_name = u"Học Sinh"_s;
    fill(data);
    return data;
}

// The header is decomposed too, so the import must recognise column names in that form as well as
// cell values. The gender case expects "Nữ" to arrive as "female".
const QByteArray NFD_CSV = (nfd(u"Họ tên,Giới tính,Trường,SĐT phụ huynh\n"_s) +
                            nfd(u"Nguyễn Thị Ánh,Nữ,THCS Láng Hạ,0912345678\n"_s))
                               .toUtf8();

INSTANTIATE_TEST_SUITE_P(
    Fields, ComposedTextCaseTest,
    ::testing::Values(
        ComposedCase{"StudentName",
                     [](auto &t) {
                         return created_student(t, student_with([](auto &d) {
                                                    // The outer spaces are missing from the expected
                                                    // text, so this case also requires trimming.
                                                    d.full_name = nfd(u" Nguyễn Thị Ánh "_s);
                                                }));
                     },
                     u"full_name"_s, u"Nguyễn Thị Ánh"_s},
        ComposedCase{"StudentAddress",
                     [](auto &t) {
                         return created_student(
                             t, student_with([](auto &d) { d.address = nfd(u"Đường Lê Duẩn"_s); }));
                     },
                     u"address"_s, u"Đường Lê Duẩn"_s},
        ComposedCase{"StudentParentName",
                     [](auto &t) {
                         return created_student(t, student_with([](auto &d) {
                                                    d.parent_name = nfd(u"Trần Văn Đức"_s);
                                                }));
                     },
                     u"parent_name"_s, u"Trần Văn Đức"_s},
        ComposedCase{"StudentUpdatedNote",
                     [](auto &t) {
                         const store::Document first =
                             created_student(t, student_with([](auto &) {}));
                         // Starting from the stored data keeps the other fields, such as the name,
                         // and changes only the note.
                         models::StudentData data = models::student_data(first);
                         data.note = nfd(u"Học thêm Tiếng Việt"_s);
                         const QString id = id_text(first.get(u"_id"_s));
                         EXPECT_TRUE(StudentService().update_student(id, data, t.admin()).ok);
                         return *StudentRepository().find_by_id(id);
                     },
                     u"note"_s, u"Học thêm Tiếng Việt"_s},
        ComposedCase{"ImportedHeaderAndName", [](auto &t) { return imported_student(t, NFD_CSV); },
                     u"full_name"_s, u"Nguyễn Thị Ánh"_s},
        ComposedCase{"ImportedGender", [](auto &t) { return imported_student(t, NFD_CSV); },
                     u"gender"_s, u"female"_s},
        ComposedCase{"ImportedSchool", [](auto &t) { return imported_student(t, NFD_CSV); },
                     u"school"_s, u"THCS Láng Hạ"_s},
        ComposedCase{"ClassName",
                     [](auto &t) {
                         models::ClassData data;
                         data.code = u"TV1"_s;
                         data.name = nfd(u"Tiếng Việt lớp 1"_s);
                         data.subject = nfd(u"Tiếng Việt"_s);
                         const auto result = ClassService().create_class(data, t.admin());
                         EXPECT_TRUE(result.ok) << result.message.toStdString();
                         // Needs a successful create, since the id is dereferenced without a
                         // fallback.
                         return *ClassRepository().find_by_id(*result.value);
                     },
                     u"name"_s, u"Tiếng Việt lớp 1"_s},
        ComposedCase{"AccountFullName",
                     [](auto &t) {
                         const auto result = UserService().create_user(
                             u"gv.an"_s, u"matkhau123"_s, nfd(u"Phạm Thị Hương"_s),
                             UserRole::TEACHER, t.center(), {}, {}, t.admin());
                         EXPECT_TRUE(result.ok) << result.message.toStdString();
                         return t.user_doc(*result.value);
                     },
                     u"full_name"_s, u"Phạm Thị Hương"_s},
        ComposedCase{"AccountUpdatedFullName",
                     [](auto &t) {
                         // The first name is plain ASCII, so the accented text can only come from
                         // the update below.
                         const auto created = UserService().create_user(
                             u"gv.binh"_s, u"matkhau123"_s, u"GV"_s, UserRole::TEACHER, t.center(),
                             {}, {}, t.admin());
                         EXPECT_TRUE(UserService()
                                         .update_user(*created.value,
                                                      {{u"full_name"_s, nfd(u"Lò Thị Bình"_s)}},
                                                      t.admin())
                                         .ok);
                         return t.user_doc(*created.value);
                     },
                     u"full_name"_s, u"Lò Thị Bình"_s},
        ComposedCase{"CenterAddress",
                     [](auto &t) {
                         EXPECT_TRUE(CenterService()
                                         .update_center(t.center(),
                                                        {{u"address"_s, nfd(u"Quận Đống Đa"_s)}},
                                                        t.admin())
                                         .ok);
                         return t.center_doc();
                     },
                     u"address"_s, u"Quận Đống Đa"_s}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace vantora::testing
