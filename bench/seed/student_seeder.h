#pragma once

#include <QString>

namespace vantora::bench {

// Fills one center with students (codes HS00001…, Vietnamese names, parents' phones, a few
// paused or left), classes of 25 and one active enrollment for every student still studying:
// what the students page reads for its list and its "Lớp đang học" column.
class StudentSeeder
{
public:
    static constexpr int CLASS_SIZE = 25;
    // What the page's search looks for: ten codes (HS00120 to HS00129) at every size.
    static inline const QString SEARCH_WORD = QStringLiteral("hs0012");

    StudentSeeder(QString center_id, int students);

    void seed() const;

private:
    QString center_id_;
    int students_;
};

} // namespace vantora::bench
