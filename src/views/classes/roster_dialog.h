#pragma once

#include "services/actor.h"
#include "store/document.h"

#include <QDialog>
#include <QString>

#include <cstdint>

class QLabel;
class QPushButton;
class QTableWidget;

namespace vantora {

class ClassService;

// "Học sinh" of a class: who is in it now, "Xếp lớp" to add several students and "Rời lớp" to
// end one enrollment. Read-only for whoever may not change the class.
class RosterDialog : public QDialog
{
    Q_OBJECT

public:
    RosterDialog(ClassService &service, const store::Document &klass, const Actor &actor,
                 bool read_only, QWidget *parent = nullptr);

    void reload();
    // Whether anything was written while the dialog was open.
    bool changed() const { return changed_; }
    QTableWidget *table() const { return table_; }

private:
    void _enroll();
    void _remove(const store::Document &student);

    ClassService &service_;
    QString class_id_;
    QString code_;
    Actor actor_;
    bool read_only_;
    bool changed_ = false;
    std::int64_t seats_left_ = 0;
    QLabel *summary_;
    QPushButton *enroll_button_;
    QTableWidget *table_;
};

} // namespace vantora
