#pragma once

#include "widgets/message_box.h"

namespace vantora::bench {

// Message boxes would stop a timed run until someone clicks; the benchmark answers none.
class SilentPresenter : public MessagePresenter
{
public:
    void show(QWidget *, QMessageBox::Icon, const QString &, const QString &) override {}
    bool ask(QWidget *, const QString &, const QString &) override { return false; }
};

} // namespace vantora::bench
