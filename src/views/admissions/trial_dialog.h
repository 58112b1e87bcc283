#pragma once

#include "services/placement_test_service.h"
#include "utils/result.h"

#include <QDate>
#include <QDialog>

#include <functional>
#include <vector>

class QComboBox;
class QDateEdit;

namespace vantora {

// "Học thử": the class (with its seats left) and the day of the trial lesson.
class TrialDialog : public QDialog
{
    Q_OBJECT

public:
    using Save = std::function<Result(const QString &class_id, const QDate &day)>;

    TrialDialog(const QString &lead_name, const std::vector<ClassChoice> &classes,
                const QDate &first_day, Save save, QWidget *parent = nullptr);

private:
    QComboBox *class_;
    QDateEdit *day_;
};

} // namespace vantora
