#pragma once

#include "services/settings_service.h"

#include <QDialog>
#include <QList>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace vantora {

// The first-run dialog: welcome, data folder, shortcuts, finish. Accepted only through the Next
// button of the finish page; the window button and Escape reject it at any step.
class SetupWizard : public QDialog
{
    Q_OBJECT
public:
    enum Step { WELCOME = 0, DATA_FOLDER = 1, SHORTCUTS = 2, FINISH = 3 };

    explicit SetupWizard(QWidget *parent = nullptr);

    int current_step() const { return step_; }
    // The finish page's text as plain lines (the page shows it with its line spacing).
    const QString &finish_text() const { return finish_text_; }
    // Documents/VantoraData in the user's profile.
    static QString default_data_folder();

private:
    QWidget *_build_side_panel();
    QWidget *_build_main_panel();
    QWidget *_build_welcome_page();
    QWidget *_build_folder_page();
    QWidget *_build_shortcuts_page();
    QWidget *_build_finish_page();

    void _go_to(int step);
    void _update_navigation();
    void _on_back();
    void _on_next();
    void _choose_folder();
    void _save_data_folder();
    void _run_install();
    void _set_finish_text(const QString &text);

    SettingsService settings_;
    int step_ = WELCOME;
    QString finish_text_;
    QList<QLabel *> step_labels_;
    QStackedWidget *pages_ = nullptr;
    QProgressBar *busy_ = nullptr;
    QPushButton *back_button_ = nullptr;
    QPushButton *next_button_ = nullptr;
    QLineEdit *folder_input_ = nullptr;
    QCheckBox *desktop_check_ = nullptr;
    QCheckBox *start_menu_check_ = nullptr;
    QLabel *finish_label_ = nullptr;
};

} // namespace vantora
