#pragma once

#include "services/honor_service.h"
#include "views/page.h"
#include "widgets/document_output.h"

#include <QList>

#include <optional>
#include <vector>

class QGridLayout;
class QLabel;
class QScrollArea;

namespace vantora {

class AuthService;
class HonorCardWidget;
class MonthEdit;

// "Vinh danh": the month's board of cards, "Gợi ý", "+ Thêm vinh danh", the certificates and
// the board printed.
class HonorsView : public Page
{
    Q_OBJECT

public:
    explicit HonorsView(AuthService &auth, QWidget *parent = nullptr);

    bool reloads_on_visit() const override { return true; }
    void refresh() override;

    // The honor dialog, empty or filled from a suggestion; true when an honor was added.
    bool open_honor_dialog(const std::optional<HonorSuggestion> &from = std::nullopt);
    void open_suggestions();
    void select_card(int index);
    void remove_card(int index);
    // The selected card's certificate, or every card's when none is selected.
    std::optional<PrintJob> certificates_job();
    std::optional<PrintJob> board_job();

    const std::vector<HonorCard> &shown_cards() const { return cards_; }
    QString month() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _lay_out_cards();
    int _columns() const;

    AuthService &auth_;
    HonorService service_;
    std::vector<HonorCard> cards_;
    QList<HonorCardWidget *> card_widgets_;
    int selected_ = -1;
    int laid_columns_ = 0;
    MonthEdit *month_;
    QLabel *summary_;
    QScrollArea *scroll_;
    QWidget *board_;
    QGridLayout *grid_;
    QLabel *empty_label_;
};

} // namespace vantora
