#pragma once

#include "models/placement_test.h"
#include "services/placement_test_service.h"
#include "utils/result.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QPlainTextEdit;
class QTableWidget;

namespace vantora {

// "Nhập kết quả": a mark per skill out of its max (decimals with a comma or a point), the level
// (offered from the center's earlier ones), the suggested class with its seats, a comment.
class TestResultDialog : public QDialog
{
    Q_OBJECT

public:
    using Save = std::function<Result(const models::PlacementResult &)>;

    TestResultDialog(const PlacementTestRow &test, const QStringList &levels,
                     const std::vector<ClassChoice> &classes, Save save, QWidget *parent = nullptr);

    // The typed result, or the refusal of the first mark that does not read.
    ResultWith<models::PlacementResult> get_result() const;
    QTableWidget *scores_table() const { return scores_; }

private:
    void _add_row(const QString &skill, const QString &score, const QString &max);

    QTableWidget *scores_;
    QComboBox *level_;
    QComboBox *class_;
    QPlainTextEdit *comment_;
};

} // namespace vantora
