#pragma once

#include "utils/result.h"

#include <QFrame>
#include <QString>

#include <functional>

class QDialog;
class QPushButton;

namespace vantora {

// The button row that ends a dialog or wizard: a stretch, a cancelling (or back) button in the
// outline look, then the confirming button in the primary look, which is the default button.
class DialogFooter : public QFrame
{
    Q_OBJECT

public:
    enum class Look {
        // "outline" variant and the global primary button (style_button, GLOBAL_STYLE).
        variants,
        // The dialog button styles style_outline_button and style_primary_button.
        dialog,
    };

    // `confirm_min_width` applies to the dialog look only.
    DialogFooter(const QString &cancel_text, const QString &confirm_text, Look look,
                 int confirm_min_width = 140, QWidget *parent = nullptr);

    QPushButton *cancel_button() const { return cancel_; }
    QPushButton *confirm_button() const { return confirm_; }

    // Cancel rejects and confirm accepts the dialog; dialogs that check their input before
    // closing connect the confirm button themselves instead.
    void connect_dialog(QDialog *dialog);
    void connect_cancel(QDialog *dialog);
    // Cancel rejects; confirm runs `save` and shows its result, closing the dialog only when it
    // succeeded, so that a refusal keeps everything typed.
    void connect_save(QDialog *dialog, std::function<Result()> save);
    // The banded footer under a scrolled dialog body: object name dialogFooter, background
    // #F8FAFC with a top border, margins 24/16 and spacing 12.
    void set_banded();

private:
    QPushButton *cancel_;
    QPushButton *confirm_;
};

} // namespace vantora
