/*
 * Writes classes, students and enrollments for one center straight into their collections. Classes
 * come first, since each enrollment needs the id of its class. Apart from the ids and today's
 * date, all values are worked out from the running number, so two runs give the same names, codes
 * and statuses.
 */
#include "student_seeder.h"

#include "study_seed/bulk_writer.h"

#include "config/database.h"
#include "models/class.h"
#include "models/enrollment.h"
#include "models/student.h"
#include "utils/clock.h"
#include "utils/study_constants.h"

using namespace Qt::StringLiterals;

namespace vantora::bench {

using tools::BulkWriter;

namespace {

const QStringList FAMILY = {u"Nguyễn"_s, u"Trần"_s, u"Lê"_s,   u"Phạm"_s, u"Hoàng"_s,
                            u"Phan"_s,   u"Vũ"_s,   u"Đặng"_s, u"Bùi"_s,  u"Đỗ"_s};
const QStringList MIDDLE = {u"Thị"_s, u"Văn"_s, u"Minh"_s, u"Ngọc"_s, u"Gia"_s, u"Thu"_s};
const QStringList GIVEN = {u"An"_s,    u"Bình"_s,  u"Châu"_s, u"Dũng"_s, u"Giang"_s, u"Hà"_s,
                           u"Khánh"_s, u"Linh"_s,  u"Mai"_s,  u"Nam"_s,  u"Phúc"_s,  u"Quân"_s,
                           u"Thảo"_s,  u"Trang"_s, u"Tú"_s,   u"Vy"_s,   u"Yến"_s};

} // namespace

StudentSeeder::StudentSeeder(QString center_id, int students)
    : center_id_(std::move(center_id))
    , students_(students)
{}

void StudentSeeder::seed() const
{
    store::Database &database = get_database();
    BulkWriter students(database.collection(u"students"_s));
    BulkWriter classes(database.collection(u"classes"_s));
    BulkWriter enrollments(database.collection(u"enrollments"_s));
    const QDate today = clock::today();

    QStringList class_ids;
    // Rounds up: 60 students give classes for c = 0, 1 and 2, the last with ten places used. This
    // keeps n / CLASS_SIZE below inside class_ids.
    for (int c = 0; c * CLASS_SIZE < students_; ++c) {
        models::ClassData data;
        data.code = u"L%1"_s.arg(c + 1, 3, 10, QLatin1Char('0'));
        data.name = u"Lớp %1"_s.arg(c + 1);
        data.capacity = CLASS_SIZE;
        data.status = CLASS_ACTIVE;
        const store::ObjectId id = store::ObjectId::generate();
        store::Document doc{{u"_id"_s, id}};
        const store::Document built = models::build_class_doc(center_id_, data);
        for (std::size_t k = 0; k < built.size(); ++k)
            doc.set(built.key_at(k), built.value_at(k));
        classes.add(std::move(doc));
        class_ids << id.to_hex();
    }

    for (int n = 0; n < students_; ++n) {
        models::StudentData data;
        // For n = 12 this takes FAMILY[2], MIDDLE[1] and GIVEN[84 % 17 = 16], which is "Lê Văn
        // Yến". With lists of 10, 6 and 17 names a full name first repeats after 1020 students.
        data.full_name = u"%1 %2 %3"_s.arg(FAMILY[n % FAMILY.size()],
                                           MIDDLE[(n / FAMILY.size()) % MIDDLE.size()],
                                           GIVEN[(n * 7) % GIVEN.size()]);
        // Years run from 2008 to 2017, and days stop at 28 so that the date is valid in each
        // month.
        data.date_of_birth = QDate(2008 + n % 10, 1 + n % 12, 1 + n % 28);
        data.gender = n % 2 ? u"female"_s : u"male"_s;
        data.parent_name = u"%1 Văn Hùng"_s.arg(FAMILY[n % FAMILY.size()]);
        data.parent_phone = u"09%1"_s.arg(10000000 + n * 7919 % 90000000, 8, 10, QLatin1Char('0'));
        // Of every 20 students, the 19th is paused and the 20th has left.
        data.status = n % 20 == 19 ? STUDENT_LEFT : n % 20 == 18 ? STUDENT_PAUSED : STUDENT_ACTIVE;
        const store::ObjectId id = store::ObjectId::generate();
        store::Document doc{{u"_id"_s, id}};
        const store::Document built = models::build_student_doc(
            center_id_, models::student_code(n + 1), data, today.addDays(-(n % 400)));
        for (std::size_t k = 0; k < built.size(); ++k)
            doc.set(built.key_at(k), built.value_at(k));
        students.add(std::move(doc));
        // Paused students are enrolled too. One who has left still uses up a place in the
        // numbering, so the first class, n = 0 to 24, gets 24 enrollments.
        if (data.status != STUDENT_LEFT)
            enrollments.add(models::build_enrollment_doc(center_id_, class_ids[n / CLASS_SIZE],
                                                         id.to_hex(), today.addMonths(-1)));
    }
    classes.flush();
    students.flush();
    enrollments.flush();
}

} // namespace vantora::bench
