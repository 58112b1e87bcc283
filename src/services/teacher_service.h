#pragma once

#include "repositories/class_repository.h"
#include "repositories/lesson_repository.h"
#include "repositories/user_repository.h"
#include "services/actor.h"
#include "store/document.h"

#include <QDate>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace vantora {

// A teacher account as the teachers page shows it.
struct TeacherRow
{
    store::Document teacher;
    QStringList class_codes; // the classes taught that are not finished
    int weekly_lessons = 0;  // their weekly slots
    std::int64_t lessons_this_month = 0;
};

// The teachers of a center with their classes and lessons, for whoever holds "teachers".
// Accounts themselves are created and changed on the accounts page.
class TeacherService
{
public:
    // By full name; three round trips whatever the number of teachers, classes and lessons.
    // "This month" is the month of today.
    std::vector<TeacherRow> list_teachers(const Actor &actor) const;

private:
    UserRepository users_;
    ClassRepository classes_;
    LessonRepository lessons_;
};

} // namespace vantora
