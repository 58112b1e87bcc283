#pragma once

#include "store/document.h"
#include "utils/result.h"

#include <QDialog>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

namespace vantora {

// "Xếp lớp": the center's active students not yet in the class, searched on the server as one
// types; the ticks are kept while the search changes, counted against the seats left. The
// dialog stays open until `enroll` accepts the ticked students, so a refusal keeps the ticks.
class EnrollDialog : public QDialog
{
    Q_OBJECT

public:
    // search: text -> matching students (at most a page of them).
    using Search = std::function<std::vector<store::Document>(const QString &)>;
    using Enroll = std::function<Result(const QStringList &student_ids, const QDate &joined_at)>;

    EnrollDialog(const QString &class_code, std::int64_t seats_left, Search search, Enroll enroll,
                 QWidget *parent = nullptr);

    QStringList checked_ids() const;
    // "Ngày vào lớp": today unless an earlier day is chosen.
    QDate joined_at() const;
    QListWidget *list() const { return list_; }
    QLineEdit *search_edit() const { return search_; }
    void run_search();

private:
    void _update_count();

    Search search_students_;
    std::int64_t seats_left_;
    QTimer *search_timer_;
    QLineEdit *search_;
    QListWidget *list_;
    QLabel *count_;
    QDateEdit *joined_at_;
    QPushButton *confirm_;
    QSet<QString> checked_;
    QStringList checked_order_;
};

} // namespace vantora
