#pragma once

#include "services/honor_service.h"

#include <QDialog>

#include <functional>
#include <vector>

class QTableWidget;

namespace vantora {

// "Gợi ý": the month's proposals; "Thêm" opens the honor dialog filled from the row, and a row
// once added says "Đã vinh danh".
class SuggestionsDialog : public QDialog
{
    Q_OBJECT

public:
    // True when the honor was added.
    using Add = std::function<bool(const HonorSuggestion &)>;

    SuggestionsDialog(const QString &month, std::vector<HonorSuggestion> suggestions, Add add,
                      QWidget *parent = nullptr);

    // "Thêm" of the row, as a click does.
    void add_row(int row);

private:
    void _fill_row(int row);

    std::vector<HonorSuggestion> suggestions_;
    Add add_;
    QTableWidget *table_;
};

} // namespace vantora
