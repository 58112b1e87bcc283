#pragma once

#include <QString>

#include <memory>

class QWidget;

namespace vantora {

namespace documents {
class DocumentBuilder;
}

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

// "Lưu PDF": the save chooser proposes the name in the data folder's reports subfolder, then the
// document is written there and the outcome shown. Returns the path written, empty otherwise.
QString save_document_pdf(QWidget *parent, const documents::DocumentBuilder &document,
                          const QString &file_name);
// "In": the print dialog, then the printer.
void print_document(QWidget *parent, const documents::DocumentBuilder &document);

} // namespace vantora
