#pragma once

#include "models/placement_test.h"
#include "utils/result.h"

#include <QDateTime>
#include <QDialog>

#include <functional>
#include <utility>
#include <vector>

class QComboBox;
class QDateTimeEdit;
class QLineEdit;

namespace vantora {

// "+ Xếp lịch test": who sits it (fixed when opened from a lead, else searched among leads and
// students), when, the subject and the examiner.
class ScheduleTestDialog : public QDialog
{
    Q_OBJECT

public:
    struct Person
    {
        QString id;
        QString label;
        bool is_lead = true;
    };
    // The people whose name or phone matches the text, of leads or of students.
    using Search = std::function<std::vector<Person>(bool leads, const QString &text)>;
    using Save = std::function<Result(const models::PlacementTestData &)>;

    // examiners: (id, name). A fixed person leaves the search out.
    ScheduleTestDialog(const std::optional<Person> &fixed,
                       const std::vector<std::pair<QString, QString>> &examiners,
                       const QDateTime &proposed, const QString &subject, Search search, Save save,
                       QWidget *parent = nullptr);

    models::PlacementTestData get_data() const;

private:
    void _search();

    std::optional<Person> fixed_;
    Search search_;
    QComboBox *kind_ = nullptr;
    QLineEdit *search_edit_ = nullptr;
    QComboBox *person_ = nullptr;
    QDateTimeEdit *when_;
    QLineEdit *subject_;
    QComboBox *examiner_;
};

} // namespace vantora
