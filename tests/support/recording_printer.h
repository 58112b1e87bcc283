#pragma once

#include "documents/document_builder.h"
#include "widgets/document_output.h"

#include <QPrinter>
#include <QStringList>
#include <QTemporaryDir>

namespace vantora::testing {

// Stands in for the print dialog: as if the user chose a PDF printer, the document is printed
// into a file of its own, one per call.
class RecordingPrinter : public PrintPresenter
{
public:
    bool print(QWidget *, const documents::DocumentBuilder &document) override
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString file = folder.filePath(u"printed-%1.pdf"_qs.arg(printed.size() + 1));
        printer.setOutputFileName(file);
        document.print(printer);
        printed.append(file);
        return true;
    }

    QTemporaryDir folder;
    QStringList printed;
};

// Installs a RecordingPrinter for the scope and restores the previous presenter afterwards.
class ScopedPrinter
{
public:
    ScopedPrinter()
    {
        auto owned = std::make_unique<RecordingPrinter>();
        printer_ = owned.get();
        previous_ = set_print_presenter(std::move(owned));
    }
    ~ScopedPrinter() { set_print_presenter(std::move(previous_)); }
    RecordingPrinter *operator->() { return printer_; }

private:
    RecordingPrinter *printer_;
    std::unique_ptr<PrintPresenter> previous_;
};

} // namespace vantora::testing
