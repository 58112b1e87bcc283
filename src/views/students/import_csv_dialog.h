#pragma once

#include <QDialog>

#include <functional>

namespace vantora {

// "Nhập từ CSV" before the file is chosen: the columns a file may have with an example of each,
// and "Lưu file mẫu" to start from the sample. "Chọn file CSV" accepts the dialog, so that the
// page goes on to the file.
class ImportCsvDialog : public QDialog
{
    Q_OBJECT

public:
    // save_sample: asks where and saves the sample, with the dialog as the parent of what it shows.
    explicit ImportCsvDialog(std::function<void(QWidget *dialog)> save_sample,
                             QWidget *parent = nullptr);
};

} // namespace vantora
