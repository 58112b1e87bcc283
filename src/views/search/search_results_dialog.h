#pragma once

#include "services/search_service.h"

#include <QDialog>

#include <vector>

class QListWidget;

namespace vantora {

// "Kết quả tìm kiếm": the header search's matches by kind; a click (or Enter) on one closes the
// dialog with it chosen, for the main window to open.
class SearchResultsDialog : public QDialog
{
    Q_OBJECT

public:
    SearchResultsDialog(const QString &keyword, const std::vector<SearchGroup> &groups,
                        QWidget *parent = nullptr);

    QListWidget *list() const { return list_; }
    QString chosen_page() const { return chosen_page_; }
    QString chosen_id() const { return chosen_id_; }

private:
    QListWidget *list_;
    QString chosen_page_;
    QString chosen_id_;
};

} // namespace vantora
