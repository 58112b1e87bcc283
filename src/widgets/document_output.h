#pragma once

#include "documents/document_builder.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QPushButton;
class QWidget;

namespace vantora {

// The system's print dialog goes through one presenter so tests can stand in for it.
class PrintPresenter
{
public:
    virtual ~PrintPresenter() = default;
    // Asks for a printer and prints there; false when the user cancelled.
    virtual bool print(QWidget *parent, const documents::DocumentBuilder &document) = 0;
};

// Installs a presenter (nullptr restores the print dialog); returns the previous one.
std::unique_ptr<PrintPresenter> set_print_presenter(std::unique_ptr<PrintPresenter> presenter);
PrintPresenter &print_presenter();

// Subfolders of the data folder where documents are proposed: reports, and the certificates
// handed to students.
inline const QString REPORTS_SUBFOLDER = QStringLiteral("reports");
inline const QString CERTIFICATES_SUBFOLDER = QStringLiteral("certificates");

// The file name in the data folder's subfolder; in the documents folder when this computer has
// no data folder.
QString in_data_subfolder(const QString &subfolder, const QString &file_name);
// In the reports subfolder, where documents and reports are proposed.
QString in_reports_folder(const QString &file_name);
// The save chooser for a PDF, proposing the name in the subfolder; ".pdf" is added when the
// chosen name lacks it. Empty when cancelled.
QString choose_pdf_path(QWidget *parent, const QString &file_name,
                        const QString &subfolder = REPORTS_SUBFOLDER);
// "Lưu PDF": the save chooser proposes the name in the data folder's subfolder, then the
// document is written there and the outcome shown. Returns the path written, empty otherwise.
QString save_document_pdf(QWidget *parent, const documents::DocumentBuilder &document,
                          const QString &file_name, const QString &subfolder = REPORTS_SUBFOLDER);
// "In": the print dialog, then the printer.
void print_document(QWidget *parent, const documents::DocumentBuilder &document);

// A document ready to go out, with the name and the data folder's subfolder "Lưu PDF" proposes
// for it.
struct PrintJob
{
    documents::DocumentBuilder document;
    QString file_name;
    QString subfolder = REPORTS_SUBFOLDER;
};
// Makes the job at the moment the user asks for it, from fresh data; nullopt when it cannot be
// made (the reason has been shown).
using PrintJobSource = std::function<std::optional<PrintJob>()>;

// The button opens a menu of "In" and "Lưu PDF".
void attach_print_menu(QPushButton *button, PrintJobSource source);
// A success message that offers its document at once: the print button (say "In phiếu thu"),
// "Lưu PDF" and "Đóng".
void offer_print(QWidget *parent, const QString &title, const QString &message,
                 const QString &print_text, const PrintJobSource &source);

} // namespace vantora
