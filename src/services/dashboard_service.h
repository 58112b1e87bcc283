#pragma once

#include "repositories/center_repository.h"
#include "services/center_service.h"
#include "store/document.h"

#include <QString>

namespace vantora {

// The figures of the dashboard. Reads afresh on every call and writes nothing.
class DashboardService
{
public:
    // role is the stored role text. A system administrator without a center gets the center
    // counts; a center's user gets its statistics and center_name; anyone else twelve zeros.
    store::Document get_overview(const QString &center_id, const QString &role = {}) const;
    // Placeholder series for the charts of later modules; the center does not change them.
    store::Document get_chart_data(const QString &center_id = {}) const;

private:
    CenterService center_service_;
    CenterRepository centers_;
};

} // namespace vantora
