#pragma once

#include "utils/study_constants.h"

#include <QList>
#include <QString>
#include <QTimer>
#include <QWidget>

class QComboBox;
class QLineEdit;

namespace vantora {

// The search field and status choice above a list paged on the server. filter_changed comes a
// moment after typing stops (at once on Enter) and whenever the status changes.
class FilterBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int TYPING_PAUSE_MS = 300;

    // The status choice starts with "Tất cả" (no status), then the options in order.
    FilterBar(const QString &placeholder, const QList<StatusOption> &statuses,
              QWidget *parent = nullptr);

    QString search_text() const;
    QString status() const; // empty for "Tất cả"

Q_SIGNALS:
    void filter_changed();

private:
    QLineEdit *search_;
    QComboBox *status_;
    QTimer typing_pause_;
};

} // namespace vantora
