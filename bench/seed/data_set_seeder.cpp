/*
 * Fills an empty database with generated centers, their accounts, file records and audit records.
 * build() checks the sizes, adds the super administrator, then calls add_center() for each center,
 * which uses add_account() for the members and add_files() for the files, with add_audit() logging
 * along the way. Documents pass through four bulk writers that build() flushes at the end, while
 * counts and login names collect in the caller's SeededDataSet. One seed clock moves forward
 * before each record, and a fixed random seed drives the names and choices.
 */
#include "data_set_seeder.h"

#include "study_seed/bulk_writer.h"

#include "models/audit_log.h"
#include "models/center.h"
#include "models/file.h"
#include "models/user.h"
#include "repositories/audit_log_repository.h"
#include "repositories/center_repository.h"
#include "repositories/file_repository.h"
#include "repositories/settings_repository.h"
#include "repositories/user_repository.h"
#include "utils/clock.h"
#include "utils/constants.h"
#include "utils/file_manager.h"
#include "utils/security.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <random>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace vantora::bench {

using tools::BulkWriter;

namespace {

using store::Document;

const QStringList CENTER_KINDS = {u"Trung tâm Ngoại ngữ"_s,   u"Trung tâm Tin học"_s,
                                  u"Trung tâm Luyện thi"_s,   u"Trung tâm Kỹ năng sống"_s,
                                  u"Trung tâm Toán tư duy"_s, u"Trung tâm Mỹ thuật"_s};
const QStringList PLACES = {u"Hà Nội"_s,    u"Đà Nẵng"_s,   u"Huế"_s,      u"Cần Thơ"_s,
                            u"Hải Phòng"_s, u"Nha Trang"_s, u"Vũng Tàu"_s, u"Quy Nhơn"_s,
                            u"Đà Lạt"_s,    u"Biên Hòa"_s,  u"Thủ Đức"_s,  u"Bắc Ninh"_s};
const QStringList FAMILY_NAMES = {u"Nguyễn"_s, u"Trần"_s, u"Lê"_s, u"Phạm"_s, u"Hoàng"_s,
                                  u"Huỳnh"_s,  u"Phan"_s, u"Vũ"_s, u"Võ"_s,   u"Đặng"_s,
                                  u"Bùi"_s,    u"Đỗ"_s,   u"Hồ"_s, u"Ngô"_s,  u"Dương"_s};
const QStringList MIDDLE_NAMES = {u"Văn"_s,  u"Thị"_s,   u"Minh"_s,  u"Thu"_s,
                                  u"Ngọc"_s, u"Quang"_s, u"Thanh"_s, u"Đức"_s};
const QStringList GIVEN_NAMES = {
    u"An"_s,   u"Bình"_s, u"Châu"_s,  u"Dũng"_s, u"Giang"_s, u"Hà"_s,    u"Hải"_s,
    u"Hạnh"_s, u"Hiếu"_s, u"Hoa"_s,   u"Hùng"_s, u"Hương"_s, u"Khánh"_s, u"Lan"_s,
    u"Linh"_s, u"Long"_s, u"Mai"_s,   u"Nam"_s,  u"Nga"_s,   u"Phúc"_s,  u"Quân"_s,
    u"Tâm"_s,  u"Thảo"_s, u"Trang"_s, u"Tuấn"_s, u"Vy"_s,    u"Yến"_s};

struct FileKind
{
    QString module;
    QString stem;
    QString extension;
};
// add_files() walks this list in order and starts again after the twelfth entry, so its order
// decides which kinds a center with few files gets.
const QList<FileKind> FILE_KINDS = {
    {u"student"_s, u"Danh sách học sinh lớp"_s, u".xlsx"_s},
    {u"teacher"_s, u"Hồ sơ giáo viên"_s, u".pdf"_s},
    {u"class"_s, u"Thời khóa biểu lớp"_s, u".docx"_s},
    {u"assignment"_s, u"Bài tập tuần"_s, u".pdf"_s},
    {u"test"_s, u"Đề kiểm tra giữa kỳ"_s, u".docx"_s},
    {u"admission"_s, u"Phiếu đăng ký tuyển sinh"_s, u".pdf"_s},
    {u"report"_s, u"Bao_cao_thang"_s, u".xlsx"_s},
    {u"certificate"_s, u"Chứng nhận hoàn thành"_s, u".pdf"_s},
    {u"image"_s, u"Ảnh lớp học"_s, u".jpg"_s},
    {u"video"_s, u"Video bài giảng"_s, u".mp4"_s},
    {u"document"_s, u"Tài liệu tham khảo"_s, u".pdf"_s},
    {u"center"_s, u"Logo trung tâm"_s, u".png"_s},
};
// Where other computers keep their copies; only the first center's copies are on this one.
const QString OTHER_COMPUTER_ROOT = u"D:\\VantoraData"_s;

const QString ROLE_CENTER_ADMIN = role_value(UserRole::CENTER_ADMIN);
const QString ROLE_TEACHER = role_value(UserRole::TEACHER);
const QString ROLE_ACCOUNTANT = role_value(UserRole::ACCOUNTANT);
const QString ROLE_STAFF = role_value(UserRole::STAFF);

// Documents get times spread over the past months, in creation order, through the clock seam.
class SeedClock
{
public:
    SeedClock()
        : time_(QDateTime::currentDateTimeUtc().addDays(-120))
    {
        // The lambda captures this, so the object must stay at one address while it is installed.
        clock::set_clock_for_tests([this] { return time_; });
    }
    // An empty function takes the seed time out again, also when build() throws and the Builder is
    // destroyed.
    ~SeedClock() { clock::set_clock_for_tests({}); }
    void advance(qint64 msecs) { time_ = time_.addMSecs(msecs); }
    QDateTime now() const { return time_; }

private:
    QDateTime time_;
};

struct Account
{
    QString id;
    QString username;
    QString full_name;
    QString role;
};

class Builder
{
public:
    // result must already hold the password, which is hashed here, and must outlive the Builder,
    // which keeps a reference and adds to its counters.
    Builder(const DataSetSize &size, SeededDataSet &result)
        : size_(size)
        , result_(result)
        , hash_(hash_password(result.password))
    {}

    void build();

private:
    // The list must not be empty: the upper bound would then be -1, below the lower one. The
    // returned reference points into the list.
    template <class T> const T &pick(const QList<T> &list)
    {
        return list[std::uniform_int_distribution<qsizetype>(0, list.size() - 1)(random_)];
    }
    // Draws 0 to 99, so chance(5) is true for the five values 0 to 4.
    bool chance(int percent)
    {
        return std::uniform_int_distribution<int>(0, 99)(random_) < percent;
    }
    QString person_name()
    {
        return pick(FAMILY_NAMES) + u' ' + pick(MIDDLE_NAMES) + u' ' + pick(GIVEN_NAMES);
    }

    Account add_account(const QString &center_id, const QString &username, const QString &role,
                        const QString &email, const QStringList &permissions = {});
    void add_center(int index, int accounts);
    void add_files(int center_index, const QString &center_id, const QList<Account> &accounts,
                   int count);
    void add_audit(const Account &actor, const QString &center_id, const QString &action,
                   const QString &module, const Document &data = {});

    DataSetSize size_;
    SeededDataSet &result_;
    QString hash_;
    // The engine gives the same sequence on each run, though object ids and the start time still
    // differ. Adding or removing a draw shifts what later draws return.
    std::mt19937 random_{20250301};
    SeedClock clock_;
    BulkWriter centers_{CenterRepository().collection()};
    BulkWriter users_{UserRepository().collection()};
    BulkWriter files_{FileRepository().collection()};
    BulkWriter audit_{AuditLogRepository().collection()};
    // Made by add_files() on first need and kept until the Builder goes, when QTemporaryDir
    // removes the source files.
    std::optional<QTemporaryDir> sources_;
    Account super_admin_;
};

Account Builder::add_account(const QString &center_id, const QString &username, const QString &role,
                             const QString &email, const QStringList &permissions)
{
    clock_.advance(37'000);
    // The id is made here, not left to the insert, because callers use it in audit and file
    // records while the document may still be buffered.
    Account account{store::ObjectId::generate().to_hex(), username, person_name(), role};
    Document doc = models::build_user_doc(username, hash_, account.full_name, role, center_id,
                                          email, permissions);
    doc.set(u"_id"_s, *store::ObjectId::from_hex(account.id));
    if (chance(5))
        doc.set(u"is_active"_s, false);
    if (chance(60))
        doc.set(u"last_login"_s, store::DateTime::from_qdatetime(clock_.now().addDays(3)));
    users_.add(std::move(doc));
    ++result_.accounts;
    return account;
}

void Builder::add_audit(const Account &actor, const QString &center_id, const QString &action,
                        const QString &module, const Document &data)
{
    // The step of 11 seconds keeps the records in the order they were added when sorted by time.
    clock_.advance(11'000);
    audit_.add(models::build_audit_doc(actor.id, actor.full_name, action, module, data, center_id));
    ++result_.audit_logs;
}

// accounts includes the center's administrator and is at least 1, which build() ensures.
void Builder::add_center(int index, int accounts)
{
    clock_.advance(3'600'000);
    // Padded to three digits: index 0 gives 001, the code TT001 and the user name prefix tt001.
    // From index 999 on the number has four digits.
    const QString number = QStringLiteral("%1").arg(index + 1, 3, 10, QLatin1Char('0'));
    const QString code = u"TT"_s + number;
    const QString center_id = store::ObjectId::generate().to_hex();
    const QString email = code.toLower() + u"@vantora.edu.vn"_s;
    const int others = std::max(0, accounts - 1);
    // For 100 accounts there are 99 others: 99 / 10 = 9 accountants, 99 - 9 - 33 = 57 teachers,
    // and the 33 left over are staff. Three others give one of each role; one or two are all
    // teachers, so the first other member is a teacher at any size.
    const int accountants = others > 2 ? std::max(1, others / 10) : 0;
    const int teachers = others - accountants - others / 3;
    // True for index 9, 19 and so on, so the first center, whose logins are reported, stays
    // unlocked.
    const bool locked = index % 10 == 9;

    const QString name = pick(CENTER_KINDS) + u' ' + pick(PLACES) + u' ' + number;
    Document center = models::build_center_doc(
        name, code, u"%1 Lê Lợi, %2"_s.arg(index + 12).arg(pick(PLACES)),
        u"09%1"_s.arg(10000000 + index * 7919, 8, 10, QLatin1Char('0')), email,
        u"https://"_s + code.toLower() + u".vantora.edu.vn"_s, person_name());
    center.set(u"_id"_s, *store::ObjectId::from_hex(center_id));
    center.set(u"is_locked"_s, locked);
    // This is a local object, so the changed plan and quota reach the center only through the
    // set() that puts it back.
    Document subscription = center.get(u"subscription"_s).as_document();
    // Teachers fill the quota, which the plan raised above the free slots.
    subscription.set(u"plan"_s, teachers > FREE_TEACHER_SLOTS ? u"pro"_s : u"basic"_s);
    subscription.set(u"max_teachers"_s, std::max(teachers, FREE_TEACHER_SLOTS));
    subscription.set(u"used_teachers"_s, teachers);
    center.set(u"subscription"_s, subscription);
    centers_.add(std::move(center));
    ++result_.centers;
    result_.locked_centers += locked ? 1 : 0;

    const QString prefix = code.toLower();
    const Account admin = add_account(center_id, prefix + u".admin"_s, ROLE_CENTER_ADMIN, email);
    QList<Account> members{admin};
    const auto member_email = [this](const QString &username) {
        return chance(70) ? username + u"@vantora.edu.vn"_s : QString();
    };
    for (int i = 0; i < others; ++i) {
        // Position decides the role: with 57 teachers and 9 accountants, i from 0 to 56 is a
        // teacher, 57 to 65 an accountant and 66 upwards staff.
        const QString role = i < teachers                 ? ROLE_TEACHER
                             : i < teachers + accountants ? ROLE_ACCOUNTANT
                                                          : ROLE_STAFF;
        // The number runs on across the roles, so names stay unique in a center even where two
        // roles share their first two letters.
        const QString username = u"%1.%2%3"_s.arg(prefix, role.left(2).toLower()).arg(i + 1);
        QStringList permissions;
        if (role == ROLE_STAFF)
            permissions =
                chance(50) ? QStringList{u"files"_s, u"students"_s} : QStringList{u"admissions"_s};
        const Account account =
            add_account(center_id, username, role, member_email(username), permissions);
        add_audit(admin, center_id, u"Tạo tài khoản %1 (%2)"_s.arg(username, role), u"users"_s,
                  {{u"user_id"_s, account.id}, {u"role"_s, role}});
        members.append(account);
    }
    if (index == 0) {
        result_.center_id = center_id;
        result_.center_admin_username = admin.username;
        // members[0] is the administrator and members[1], if present, the first teacher. A center
        // with one account reports its administrator in both places.
        result_.teacher_username = members.size() > 1 ? members[1].username : admin.username;
    }
    add_audit(super_admin_, {}, u"Tạo trung tâm %1 (%2)"_s.arg(name, code), u"centers"_s,
              {{u"center_id"_s, center_id}});

    // Rounds up: 1000 accounts in 10 centers give (1000 + 9) / 10 = 100 files for each center, and
    // 1001 accounts give 101.
    const int files = (size_.accounts + size_.centers - 1) / size_.centers;
    add_files(index, center_id, members, files);
    for (const Account &member : members)
        add_audit(member, center_id, u"Đăng nhập"_s, u"auth"_s);
}

void Builder::add_files(int center_index, const QString &center_id, const QList<Account> &accounts,
                        int count)
{
    FileManager &manager = FileManager::instance();
    const bool on_this_computer = center_index == 0 && manager.is_configured();
    if (on_this_computer && !sources_)
        sources_.emplace();
    for (int i = 0; i < count; ++i) {
        clock_.advance(90'000);
        const FileKind &kind = FILE_KINDS[i % FILE_KINDS.size()];
        // The number rises after each full round of kinds: i = 3 gives "Bài tập tuần 1.pdf" and i
        // = 15 gives "Bài tập tuần 2.pdf". No name repeats within a center, so each source file
        // has its own path.
        const QString file_name =
            u"%1 %2%3"_s.arg(kind.stem).arg(i / FILE_KINDS.size() + 1).arg(kind.extension);
        const Account &uploader = accounts[i % accounts.size()];
        // Between 20,000 and 5,019,999 bytes. The figure is drawn for uploaded files too, whose
        // source holds 512 bytes.
        const std::int64_t file_size = 20'000 + static_cast<std::int64_t>(random_() % 5'000'000);
        QString file_path;
        if (on_this_computer) {
            const QString source = sources_->filePath(file_name);
            QFile file(source);
            if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(512, 'x')) != 512)
                throw std::runtime_error("cannot write a source file for the data folder");
            // Closing writes out what QFile still buffers, so save_file() finds the whole content.
            file.close();
            const auto saved = manager.save_file(source, kind.module);
            if (!saved.ok)
                throw std::runtime_error(saved.message.toStdString());
            file_path = saved.value->file_path;
        } else {
            file_path = OTHER_COMPUTER_ROOT + u'\\' + kind.module + u"s\\"_s +
                        store::ObjectId::generate().to_hex() + kind.extension;
        }
        const QString type = FileManager::_detect_file_type(kind.extension);
        Document doc = models::build_file_doc(center_id, file_path, file_name, type, file_size,
                                              uploader.id, kind.module);
        const QString file_id = store::ObjectId::generate().to_hex();
        doc.set(u"_id"_s, *store::ObjectId::from_hex(file_id));
        files_.add(std::move(doc));
        ++result_.files;
        add_audit(uploader, center_id, u"Upload file "_s + file_name, u"files"_s,
                  {{u"file_id"_s, file_id}, {u"module"_s, kind.module}});
    }
}

void Builder::build()
{
    // The super administrator takes one account, so 10 centers need at least 11. The check also
    // keeps zero out of the divisions by the number of centers.
    if (size_.centers < 1 || size_.accounts < size_.centers + 1)
        throw std::invalid_argument("need at least one center and one account per center");
    if (UserRepository().count() != 0 || CenterRepository().count() != 0)
        throw std::runtime_error("the database is not empty");

    // Made before the centers, because add_center() names this account as the actor in each
    // center's creation record.
    super_admin_ = add_account({}, u"superadmin"_s, role_value(UserRole::SUPER_ADMIN), {});
    result_.super_admin_username = super_admin_.username;
    const int per_center = (size_.accounts - 1) / size_.centers;
    // The first centers share out the remainder: of 1000 accounts 999 are left, so nine centers
    // get 100 and the tenth gets 99.
    const int remainder = (size_.accounts - 1) % size_.centers;
    for (int i = 0; i < size_.centers; ++i)
        add_center(i, per_center + (i < remainder ? 1 : 0));
    // Lower-case start of the fourth file kind's stem, so a center needs at least four files to
    // hold such a name.
    result_.file_keyword = u"bài tập"_s;

    centers_.flush();
    users_.flush();
    files_.flush();
    audit_.flush();
    if (const auto &root = FileManager::instance().data_root())
        SettingsRepository().set_value(u"data_folder"_s, *root);
}

} // namespace

QString DataSetSize::label() const
{
    return u"%1 centers / %2 accounts"_s.arg(centers).arg(accounts);
}

DataSetSeeder::DataSetSeeder(DataSetSize size)
    : size_(size)
{}

SeededDataSet DataSetSeeder::seed() const
{
    SeededDataSet result;
    result.password = PASSWORD;
    // The password is set first because the constructor hashes it. The Builder is a temporary, so
    // the real clock is back by the end of this statement.
    Builder(size_, result).build();
    return result;
}

} // namespace vantora::bench
