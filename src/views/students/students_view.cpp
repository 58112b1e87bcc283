/*
 * Lists students one page at a time and runs the actions around the list. Each load goes through
 * _show_page, which reads the search and status widgets through _filter, asks the service for one
 * page, keeps the answer in page_ and rebuilds the table from it; refresh() does the same for the
 * page number held in page_. The create and edit dialogs get a callback into the service, and the
 * list reloads once they are accepted. Whether the current actor may manage students is asked anew
 * on each load, and again at the start of creating, importing and exporting.
 */
#include "views/students/students_view.h"

#include "services/auth_service.h"
#include "services/student_import.h"
#include "utils/clock.h"
#include "utils/export_name.h"
#include "utils/guarded.h"
#include "utils/id_text.h"
#include "utils/study_constants.h"
#include "views/students/import_csv_dialog.h"
#include "views/students/student_dialog.h"
#include "widgets/action_cell.h"
#include "widgets/data_table.h"
#include "widgets/file_chooser.h"
#include "widgets/message_box.h"
#include "widgets/pager.h"
#include "widgets/styles.h"
#include "widgets/toolbar_card.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// The order has to match StudentService::LIST_COLUMNS and list_row(), which are both used by
// position. ACTIONS stays last: the constructor appends its header after the service's, and
// _fill_row stops its text loop there.
enum Column { CODE, FULL_NAME, DATE_OF_BIRTH, PARENT, PARENT_PHONE, CLASSES, STATUS, ACTIONS };

constexpr int SEARCH_DELAY_MS = 350;

QString status_color(const QString &status)
{
    if (status == STUDENT_ACTIVE)
        return SUCCESS_COLOR;
    if (status == STUDENT_PAUSED)
        return WARNING_COLOR;
    // An unknown or empty status lands here too.
    return TEXT_MUTED;
}

QString documents_folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

} // namespace

StudentsView::StudentsView(AuthService &auth, QWidget *parent)
    : Page(parent)
    , auth_(auth)
{
    QVBoxLayout *layout = make_page_layout();

    auto *toolbar = new ToolbarCard(u"Quản lý học sinh"_s,
                                    u"Hồ sơ học sinh, phụ huynh và lớp đang học."_s, this);
    import_button_ = toolbar->add_button(u"Nhập từ CSV"_s, u"importCsvButton"_s, u"outline"_s, 130);
    import_button_->setToolTip(
        u"File CSV UTF-8, dòng đầu là tiêu đề cột: %1. Chỉ cột \"Họ tên\" là bắt buộc; ngày "
        u"dạng dd/MM/yyyy, giới tính \"Nam\"/\"Nữ\"."_s.arg(STUDENT_CSV_HEADERS.join(u", "_s)));
    export_button_ = toolbar->add_button(u"Xuất Excel"_s, u"exportXlsxButton"_s, u"outline"_s, 120);
    create_button_ =
        toolbar->add_button(u"+  Thêm học sinh"_s, u"addStudentButton"_s, u"primary"_s, 170);
    connect(import_button_, &QPushButton::clicked, this, guarded(this, &StudentsView::import_csv));
    connect(export_button_, &QPushButton::clicked, this, guarded(this, &StudentsView::export_xlsx));
    connect(create_button_, &QPushButton::clicked, this,
            guarded(this, &StudentsView::open_create_dialog));
    layout->addWidget(toolbar);

    auto *filters = new QHBoxLayout;
    filters->setSpacing(8);
    search_ = new QLineEdit(this);
    search_->setObjectName(u"studentSearchEdit"_s);
    search_->setPlaceholderText(u"Tìm theo tên, mã, số điện thoại..."_s);
    search_->setClearButtonEnabled(true);
    search_->setMinimumWidth(340);
    filters->addWidget(search_);
    status_filter_ = new QComboBox(this);
    status_filter_->setObjectName(u"statusFilter"_s);
    // The empty value stands for no status condition; _show_page tests for it when it picks the
    // text for an empty list.
    status_filter_->addItem(u"Tất cả"_s, QString());
    for (const StatusOption &option : STUDENT_STATUSES)
        status_filter_->addItem(option.label, option.value);
    status_filter_->setMinimumWidth(140);
    filters->addWidget(status_filter_);
    filters->addStretch();
    count_label_ = new QLabel(this);
    count_label_->setObjectName(u"studentCountLabel"_s);
    count_label_->setStyleSheet(u"color: %1; font-size: 13px;"_s.arg(TEXT_SECONDARY));
    filters->addWidget(count_label_);
    layout->addLayout(filters);

    // Typing searches once the user pauses; Enter searches at once.
    search_delay_ = new QTimer(this);
    search_delay_->setSingleShot(true);
    search_delay_->setInterval(SEARCH_DELAY_MS);
    // Starting a running timer restarts it, so several quick keystrokes end in one search. The
    // overload without arguments has to be picked by hand because QTimer::start has more than one.
    connect(search_, &QLineEdit::textChanged, search_delay_, qOverload<>(&QTimer::start));
    connect(search_delay_, &QTimer::timeout, this, guarded([this] { _show_page(1); }));
    connect(search_, &QLineEdit::returnPressed, this, guarded([this] {
                // Without the stop, the pending timeout would load the same page a second time.
                search_delay_->stop();
                _show_page(1);
            }));
    // Connected after the combo box is filled, because adding the first item changes the current
    // index and would start a load during construction. A changed filter goes back to page 1,
    // since the old page number may not exist in the new result.
    connect(status_filter_, &QComboBox::currentIndexChanged, this,
            guarded([this] { _show_page(1); }));

    // A copy of the service's headers, so that the column for the buttons can be added without
    // touching the shared list.
    QStringList headers = StudentService::LIST_COLUMNS;
    headers << u"Thao tác"_s;
    table_ = make_data_table(headers, FULL_NAME, u"studentsTable"_s, this);
    // Row numbers would restart on every page; the code identifies a student instead.
    table_->verticalHeader()->hide();
    layout->addWidget(table_, 1);

    empty_label_ = new QLabel(this);
    empty_label_->setObjectName(u"studentsEmptyLabel"_s);
    empty_label_->setAlignment(Qt::AlignCenter);
    empty_label_->setStyleSheet(u"color: %1; font-size: 14px; padding: 8px;"_s.arg(TEXT_SECONDARY));
    empty_label_->hide();
    // Has the same stretch as the table, so whichever of the two _show_page leaves visible fills
    // the space.
    layout->addWidget(empty_label_, 1);

    pager_ = new Pager(this);
    connect(pager_, &Pager::page_requested, this, guarded(this, &StudentsView::_show_page));
    layout->addWidget(pager_);
}

// Reads the widgets at the moment of the call. An export therefore uses text that was typed a
// moment ago even if the delayed search has not run yet.
StudentFilter StudentsView::_filter() const
{
    return {search_->text().trimmed(), status_filter_->currentData().toString()};
}

void StudentsView::refresh()
{
    _show_page(page_.page);
}

void StudentsView::_show_page(int page)
{
    // One actor serves both the rights and the query, so the buttons and the rows of a load belong
    // to the same account.
    const Actor actor = auth_.current_actor();
    const bool manages = StudentService::can_manage(actor);
    for (QPushButton *button : {import_button_, export_button_, create_button_})
        button->setVisible(manages);

    page_ = service_.list_students(_filter(), page, actor);
    const QLocale vietnamese(QLocale::Vietnamese, QLocale::Vietnam);
    count_label_->setText(u"%1 học sinh"_s.arg(vietnamese.toString(qlonglong(page_.total))));
    // Taken from the service's answer and not from the argument, so the pager shows the page that
    // was really returned.
    pager_->set_page(page_.page, page_.page_count);

    // Going down to zero rows first removes the old items and action cells, so each row is filled
    // from scratch.
    table_->setRowCount(0);
    table_->setRowCount(static_cast<int>(page_.rows.size()));
    for (int row = 0; row < table_->rowCount(); ++row)
        _fill_row(row, page_.rows[static_cast<std::size_t>(row)], manages);
    // Once per page: a column that fits its contents on every change would measure it per cell.
    for (int column : {CODE, DATE_OF_BIRTH, PARENT, PARENT_PHONE, CLASSES, STATUS})
        table_->resizeColumnToContents(column);

    // Tells a search without hits from a center without students; the text is set even when the
    // label stays hidden.
    const bool filtered = !_filter().search.isEmpty() || !_filter().status.isEmpty();
    empty_label_->setText(filtered ? u"Không có học sinh nào phù hợp."_s
                                   : u"Chưa có học sinh nào."_s);
    empty_label_->setVisible(page_.rows.empty());
    table_->setVisible(!page_.rows.empty());
}

void StudentsView::_fill_row(int row, const store::Document &student, bool manages)
{
    // Has to hold a text for each column before ACTIONS, seven in all, as the loop below indexes
    // it without a check.
    const QStringList texts = StudentService::list_row(student);
    for (int column = CODE; column < ACTIONS; ++column)
        table_->setItem(row, column,
                        make_table_item(texts[column], column == STATUS
                                                           ? status_color(student.text(u"status"_s))
                                                           : QString()));

    // The button callbacks capture copies, of the id or of the whole document. The parameter
    // refers into page_.rows, which the next load replaces while a callback may still be around.
    const QString student_id = id_text(student.get(u"_id"_s));
    auto *cell = new ActionCell(4);
    if (manages) {
        cell->add_button(u"Sửa"_s, u"outline"_s,
                         [this, student_id] { _open_student(student_id, true); });
        cell->add_button(u"Xóa"_s, u"danger"_s, [this, student] { _delete_student(student); });
    } else {
        cell->add_button(u"Xem"_s, u"outline"_s,
                         [this, student_id] { _open_student(student_id, false); });
    }
    cell->place_in(table_, row, ACTIONS);
}

void StudentsView::open_create_dialog()
{
    const Actor actor = auth_.current_actor();
    // Checked here as well as through the button's visibility, because this method is public and
    // can be called without the button.
    if (!StudentService::can_manage(actor))
        return;
    // The callback runs inside exec(), while this view and the dialog are both alive. It uses the
    // actor that passed the check above, and cuts the service's larger result down to the Result
    // the dialog expects.
    StudentDialog dialog(
        std::nullopt, false,
        [this, actor](const models::StudentData &data) -> Result {
            const auto result = service_.create_student(data, actor);
            return {result.ok, result.message};
        },
        this);
    if (dialog.exec() == QDialog::Accepted)
        refresh();
}

void StudentsView::open_record(const QString &id)
{
    _open_student(id, StudentService::can_manage(auth_.current_actor()));
}

void StudentsView::_open_student(const QString &student_id, bool manages)
{
    const Actor actor = auth_.current_actor();
    // The row may be stale: show the student as it is now.
    const auto details = service_.get_student(student_id, actor);
    // The reload after the message brings the list back in line with the store, for example when
    // the student was deleted meanwhile.
    if (!details.ok) {
        show_result(this, details);
        refresh();
        return;
    }
    // The right to manage turns into the dialog's read_only flag here, reversed. A read-only
    // dialog hides its save button, so the callback is then not reached through it.
    StudentDialog dialog(
        *details.value, !manages,
        [this, actor, student_id](const models::StudentData &data) {
            return service_.update_student(student_id, data, actor);
        },
        this);
    if (dialog.exec() == QDialog::Accepted)
        refresh();
}

void StudentsView::_delete_student(const store::Document &student)
{
    const QString question =
        u"Bạn có chắc muốn xóa học sinh '%1' (%2)?\n\nThao tác này không thể hoàn tác."_s.arg(
            student.text(u"full_name"_s), student.text(u"code"_s));
    if (!confirm(this, u"Xác nhận xóa"_s, question))
        return;
    // The list reloads only when show_result returns true; otherwise the row stays as it was.
    if (show_result(this,
                    service_.delete_student(id_text(student.get(u"_id"_s)), auth_.current_actor())))
        refresh();
}

void StudentsView::import_csv()
{
    const Actor actor = auth_.current_actor();
    if (!StudentService::can_manage(actor))
        return;
    // The first of two steps: this dialog explains the columns and can save a sample, and only
    // accepting it leads on to the file chooser. Saving the sample leaves it open, with messages
    // shown on top of it.
    ImportCsvDialog columns(
        [this](QWidget *dialog) {
            QString path = file_chooser().save_file(
                dialog, u"Lưu file mẫu"_s,
                QDir(documents_folder()).filePath(u"mau_nhap_hoc_sinh.csv"_s),
                u"File CSV (*.csv)"_s);
            if (path.isEmpty())
                return;
            // Adds the extension only where it is missing, whatever its case: "mau" becomes
            // "mau.csv", while "mau.CSV" is kept.
            if (!path.endsWith(u".csv"_s, Qt::CaseInsensitive))
                path += u".csv"_s;
            show_result(dialog, service_.save_csv_sample(path));
        },
        this);
    if (columns.exec() != QDialog::Accepted)
        return;
    const QString path =
        file_chooser().open_file(this, u"Chọn file CSV học sinh"_s, documents_folder(),
                                 u"File CSV (*.csv);;Tất cả các file (*)"_s);
    if (path.isEmpty())
        return;
    // Shown at once and kept answering: setValue lets the window repaint between the writes.
    QProgressDialog progress(u"Đang đọc và kiểm tra file..."_s, QString(), 0, 100, this);
    progress.setObjectName(u"importProgress"_s);
    progress.setWindowTitle(u"Nhập từ CSV"_s);
    progress.setWindowModality(Qt::WindowModal);
    // A null button removes the way to cancel, so the import runs to its own end.
    progress.setCancelButton(nullptr);
    // Without this, QProgressDialog would wait before showing itself.
    progress.setMinimumDuration(0);
    const QLocale vietnamese(QLocale::Vietnamese, QLocale::Vietnam);
    // The callback captures local variables by reference, so it may be called only while
    // import_csv is running.
    const auto result =
        service_.import_csv(path, actor, [&](const StudentService::ImportProgress &step) {
            // As long as no total is known, the first label about reading and checking the file
            // stays.
            if (step.total > 0)
                progress.setLabelText(u"Đang ghi học sinh: %1/%2"_s.arg(
                    vietnamese.toString(step.written), vietnamese.toString(step.total)));
            progress.setValue(step.percent);
        });
    // Closes the progress window even when the import stopped before 100 percent, and does so
    // before the result is shown. After a success the list starts at page 1; otherwise the current
    // page is reloaded.
    progress.reset();
    // A write cut short may have left students behind: the list shows what is stored.
    if (show_result(this, result))
        _show_page(1);
    else
        refresh();
}

void StudentsView::export_xlsx()
{
    const Actor actor = auth_.current_actor();
    if (!StudentService::can_manage(actor))
        return;
    // Both ends of the period in the proposed name are today, since the list has no date range.
    const QString proposed =
        QDir(documents_folder())
            .filePath(export_file_name(u"HocSinh"_s, {clock::today(), clock::today()}, u"xlsx"_s));
    QString path = file_chooser().save_file(this, u"Xuất danh sách học sinh"_s, proposed,
                                            u"Sổ tính Excel (*.xlsx)"_s);
    if (path.isEmpty())
        return;
    if (!path.endsWith(u".xlsx"_s, Qt::CaseInsensitive))
        path += u".xlsx"_s;
    // Exports by the search and status in the widgets, not by the page that is shown.
    show_result(this, service_.export_xlsx(_filter(), path, actor));
}

} // namespace vantora
