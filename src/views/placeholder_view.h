#pragma once

#include "views/page.h"

#include <QList>
#include <QString>

namespace vantora {

// The page of a module planned for a later phase: it names the module and the phase, and has no
// data to reload.
class PlaceholderView : public Page
{
    Q_OBJECT
public:
    struct PhaseEntry
    {
        QString key;
        QString title;
        QString phase;
    };

    // The planned modules, in the order the main window creates their pages.
    static const QList<PhaseEntry> PHASE_MAP;

    explicit PlaceholderView(const QString &module_key, QWidget *parent = nullptr);

    // A key outside PHASE_MAP gets the title "Module" and the phase "?".
    static PhaseEntry phase_entry(const QString &module_key);
};

} // namespace vantora
