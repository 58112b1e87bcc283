#pragma once

#include "services/center_service.h"
#include "services/file_service.h"
#include "store/document.h"
#include "views/page.h"

#include <QList>
#include <QString>

#include <utility>

class QLineEdit;
class QPlainTextEdit;

namespace vantora {

class AuthService;
class FilePickerWidget;

// The signed-in center administrator's own center: contact data, texts for documents, and the
// logo and signature pictures.
class CenterInfoView : public Page
{
    Q_OBJECT
public:
    explicit CenterInfoView(AuthService &auth, QWidget *parent = nullptr);

    bool reloads_on_visit() const override { return true; }
    void refresh() override;

private:
    struct PictureUpload
    {
        QString stored_path; // the new copy's path; empty when nothing was uploaded
        QString error;       // the refusal's message when the upload failed
    };

    void _save();
    // Uploads the picker's picture when it is not the one stored under the key.
    PictureUpload _upload_picture(FilePickerWidget *picker, const store::Document &center,
                                  const QString &key);

    AuthService &auth_;
    CenterService center_service_;
    FileService file_service_;

    // Center key and field, in the order the save sends them; the code is shown only.
    QList<std::pair<QString, QLineEdit *>> line_fields_;
    QList<std::pair<QString, QPlainTextEdit *>> text_fields_;
    QLineEdit *code_ = nullptr;
    FilePickerWidget *logo_picker_ = nullptr;
    FilePickerWidget *signature_picker_ = nullptr;
};

} // namespace vantora
