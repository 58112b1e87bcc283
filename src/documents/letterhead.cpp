#include "documents/letterhead.h"

#include "services/center_service.h"

using namespace Qt::StringLiterals;

namespace vantora::documents {

namespace {

QImage picture(const store::Document &center, const QString &key)
{
    const QString path = center.text(key);
    return path.isEmpty() ? QImage() : QImage(path);
}

} // namespace

Letterhead Letterhead::from_center(const store::Document &center)
{
    return {.name = center.text(u"name"_s),
            .address = center.text(u"address"_s),
            .phone = center.text(u"phone"_s),
            .tax_code = center.text(u"tax_code"_s),
            .representative = center.text(u"representative"_s),
            .report_info = center.text(u"report_info"_s),
            .logo = picture(center, u"logo_path"_s),
            .signature = picture(center, u"signature_path"_s)};
}

Letterhead Letterhead::for_center(const QString &center_id)
{
    const std::optional<store::Document> center = CenterService().get_center(center_id);
    return center ? from_center(*center) : Letterhead();
}

} // namespace vantora::documents
