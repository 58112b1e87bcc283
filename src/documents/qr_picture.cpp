/*
 * Turns a payment text into a black-and-white picture that a document can embed. The payload is
 * checked first, then encoded by libqrencode, and each dark module is painted as a square block of
 * pixels inside a white margin. Failures come back as a message instead of an image.
 */
#include "documents/qr_picture.h"

#include "utils/vietqr.h"

#include <qrencode.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace vantora::documents {

ResultWith<QImage> QrPicture::draw(const QString &payload, int pixels_per_module)
{
    const Result checked = vietqr::check_payload(payload);
    if (!checked.ok)
        return ResultWith<QImage>::failure(checked.message);
    // Kept in a named variable because the encoder reads its bytes through a raw pointer.
    const QByteArray data = payload.toUtf8();
    // Level M, as banking apps print them; 8-bit mode keeps the text exactly as given.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(data.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code)
        return ResultWith<QImage>::failure(u"Không thể tạo mã QR."_s);

    const int modules = code->width;
    // The quiet zone counts on both sides: a 21-module code at 8 pixels per module gives (21 + 8)
    // * 8 = 232 pixels.
    const int side = (modules + 2 * QUIET_ZONE) * pixels_per_module;
    QImage image(side, side, QImage::Format_Mono);
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    // A new QImage holds uninitialised pixels, so everything is set to index 0, white, and the
    // loop below paints only the dark modules.
    image.fill(0);
    for (int y = 0; y < modules; ++y)
        for (int x = 0; x < modules; ++x) {
            // libqrencode keeps the colour of a module in the lowest bit of its byte; the other
            // bits describe its role and must be masked off.
            if (!(code->data[y * modules + x] & 1))
                continue;
            const int left = (x + QUIET_ZONE) * pixels_per_module;
            const int top = (y + QUIET_ZONE) * pixels_per_module;
            for (int dy = 0; dy < pixels_per_module; ++dy)
                for (int dx = 0; dx < pixels_per_module; ++dx)
                    image.setPixel(left + dx, top + dy, 1);
        }
    return ResultWith<QImage>::success({}, image);
}

} // namespace vantora::documents
