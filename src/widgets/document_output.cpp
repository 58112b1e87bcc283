/*
 * Takes a document to the printer or into a PDF file, with the dialogs around both. Printing goes
 * through the one installed presenter, while saving asks for a path and writes there itself. The
 * print dialog's presenter and the PDF route each pass the document a progress callback, which can
 * also stop the writing. The button menu and the success message call their PrintJobSource only
 * once the user has picked an output, so closing them prepares nothing.
 */
#include "widgets/document_output.h"

#include "documents/document_builder.h"
#include "utils/file_manager.h"
#include "utils/guarded.h"
#include "utils/replaceable.h"
#include "widgets/file_chooser.h"
#include "widgets/message_box.h"

#include <QDir>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>

#include <exception>
#include <utility>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// From this many sheets (a class's or the center's notices, a month's receipts) the writing
// shows its progress and may be stopped.
constexpr qsizetype PROGRESS_FROM_SHEETS = 20;

// A window-modal progress while a long document is written: its updates keep the window drawn
// and answering, and "Dừng" stops the writing. Documents are laid out with Qt Gui classes on
// this thread, which is why the events are processed here rather than in a worker.
class WritingProgress
{
public:
    // Below the threshold dialog_ stays null: 19 sheets show no progress, 20 open a dialog
    // counting from 0 to 20.
    WritingProgress(QWidget *parent, qsizetype sheets)
    {
        if (sheets < PROGRESS_FROM_SHEETS)
            return;
        dialog_ =
            std::make_unique<QProgressDialog>(label(0, sheets), u"Dừng"_s, 0, int(sheets), parent);
        dialog_->setObjectName(u"documentProgress"_s);
        dialog_->setWindowTitle(u"Đang tạo tài liệu"_s);
        dialog_->setWindowModality(Qt::WindowModal);
        dialog_->setMinimumDuration(0);
        // With auto-reset on, the dialog would reset itself on reaching the last sheet; this way
        // it stays until this object is destroyed.
        dialog_->setAutoReset(false);
        dialog_->setValue(0);
    }

    // The returned function holds this object's address, so the object must outlive the writing;
    // callers keep it as a local around the call. It returns false once the user has pressed the
    // stop button.
    documents::DocumentProgress callback()
    {
        if (!dialog_)
            return {};
        return [this](qsizetype done, qsizetype total) {
            dialog_->setLabelText(label(done, total));
            dialog_->setValue(int(done)); // processes the events, the dialog being modal
            return !dialog_->wasCanceled();
        };
    }

private:
    static QString label(qsizetype done, qsizetype total)
    {
        return u"Đang tạo tài liệu: %1/%2…"_s.arg(done).arg(total);
    }

    std::unique_ptr<QProgressDialog> dialog_;
};

class PrintDialogPresenter : public PrintPresenter
{
public:
    bool print(QWidget *parent, const documents::DocumentBuilder &document) override
    {
        QPrinter printer(QPrinter::HighResolution);
        // Set before the dialog opens, so that it starts from the document's own page size and
        // orientation.
        printer.setPageLayout(document.page_layout());
        QPrintDialog dialog(&printer, parent);
        dialog.setWindowTitle(u"In"_s);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        WritingProgress progress(parent, document.sheet_count());
        return document.print(printer, progress.callback());
    }
};

Replaceable<PrintPresenter> &installed_presenter()
{
    // Created on the first call, so it doesn't depend on the order in which other static objects
    // are set up.
    static Replaceable<PrintPresenter> presenter([]() -> std::unique_ptr<PrintPresenter> {
        return std::make_unique<PrintDialogPresenter>();
    });
    return presenter;
}

} // namespace

QString in_data_subfolder(const QString &subfolder, const QString &file_name)
{
    // The fallback is set first: if get_subdir throws, the assignment never happens and the
    // documents folder stands.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    try {
        if (FileManager::instance().is_configured())
            folder = FileManager::instance().get_subdir(subfolder);
    } catch (const std::exception &) {
        // An unwritable data folder only loses the proposal; the chooser still asks.
    }
    return QDir(folder).filePath(file_name);
}

QString in_reports_folder(const QString &file_name)
{
    return in_data_subfolder(REPORTS_SUBFOLDER, file_name);
}

QString choose_pdf_path(QWidget *parent, const QString &file_name, const QString &subfolder)
{
    QString path = file_chooser().save_file(
        parent, u"Lưu PDF"_s, in_data_subfolder(subfolder, file_name), u"PDF (*.pdf)"_s);
    // The check ignores case, so "a.PDF" is kept while "a.v2" becomes "a.v2.pdf". A cancelled
    // chooser's empty path must stay empty, since save_document_pdf tells a cancel by it.
    if (!path.isEmpty() && !path.endsWith(u".pdf"_s, Qt::CaseInsensitive))
        path += u".pdf"_s;
    return path;
}

std::unique_ptr<PrintPresenter> set_print_presenter(std::unique_ptr<PrintPresenter> presenter)
{
    return installed_presenter().replace(std::move(presenter));
}

PrintPresenter &print_presenter()
{
    return installed_presenter().get();
}

QString save_document_pdf(QWidget *parent, const documents::DocumentBuilder &document,
                          const QString &file_name, const QString &subfolder)
{
    const QString path = choose_pdf_path(parent, file_name, subfolder);
    if (path.isEmpty())
        return {};
    // Declared outside the block, whose end destroys the progress dialog before the result is
    // shown; otherwise the message would open while that window-modal dialog was still up.
    Result written;
    {
        WritingProgress progress(parent, document.sheet_count());
        written = document.write_pdf(path, progress.callback());
    }
    show_result(parent, written);
    // An empty return covers both a cancelled chooser and a failed write; only the failure has
    // been reported to the user.
    return written.ok ? path : QString();
}

void print_document(QWidget *parent, const documents::DocumentBuilder &document)
{
    // The presenter's answer is dropped, so callers can't tell a cancelled print from a finished
    // one.
    print_presenter().print(parent, document);
}

// Call this after the button has its style: a later setStyleSheet would replace the padding
// appended at the end.
void attach_print_menu(QPushButton *button, PrintJobSource source)
{
    // The button owns the menu and is also the context of both connections, so they end together
    // with it. Each handler keeps its own copy of source.
    auto *menu = new QMenu(button);
    QAction *print = menu->addAction(u"In"_s);
    print->setObjectName(u"printAction"_s);
    QAction *save = menu->addAction(u"Lưu PDF"_s);
    save->setObjectName(u"savePdfAction"_s);
    // window() is looked up at the click, so the dialogs open over the window the button is in by
    // then.
    QObject::connect(print, &QAction::triggered, button, guarded([button, source] {
                         if (const std::optional<PrintJob> job = source())
                             print_document(button->window(), job->document);
                     }));
    QObject::connect(save, &QAction::triggered, button, guarded([button, source] {
                         if (const std::optional<PrintJob> job = source())
                             save_document_pdf(button->window(), job->document, job->file_name,
                                               job->subfolder);
                     }));
    button->setMenu(menu);
    // Room for the menu's arrow beside the text.
    button->setStyleSheet(button->styleSheet() + u" QPushButton { padding-right: 30px; }"_s);
}

void offer_print(QWidget *parent, const QString &title, const QString &message,
                 const QString &print_text, const PrintJobSource &source)
{
    enum Choice { PRINT, SAVE };
    // The enum values are positions in this button list, so both must keep the same order. "Đóng"
    // stands at 2 and, like any answer other than 0 or 1, leads to the return below.
    const int choice = choose(parent, title, message, {print_text, u"Lưu PDF"_s, u"Đóng"_s});
    if (choice != PRINT && choice != SAVE)
        return;
    const std::optional<PrintJob> job = source();
    if (!job)
        return;
    if (choice == PRINT)
        print_document(parent, job->document);
    else
        save_document_pdf(parent, job->document, job->file_name, job->subfolder);
}

} // namespace vantora
