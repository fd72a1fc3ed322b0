// Feeds arbitrary bytes to the theme bitmap decoder: any input gives either a
// null image (the "is invalid" or "is too large" message) or an image in the
// display's pixel form, never a crash. The image decoder is not instrumented, so besides the
// raw input the target also decodes a valid bitmap with the input mixed into
// its bytes, which reaches the header fields and pixel data readily.
#include "display/core/theme_store.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

const QByteArray& ValidBitmap() {
    static const QByteArray bytes = [] {
        QImage image(5, 3, QImage::Format_RGB888);
        image.fill(QColor(10, 20, 30));
        QByteArray encoded;
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
        return encoded;
    }();
    return bytes;
}

void Decode(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return;
    const vornel::ThemeBitmap bitmap = vornel::DecodeThemeBitmap(buffer);
    const bool valid = bitmap.status == vornel::ThemeBitmap::Status::Valid;
    if (valid != !bitmap.image.isNull() || (valid && bitmap.image.format() != QImage::Format_RGB32))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    Decode(bytes);
    QByteArray mixed = ValidBitmap();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i < mixed.size())
            mixed[i] = static_cast<char>(mixed.at(i) ^ bytes.at(i));
        else
            mixed.append(bytes.at(i));
    }
    Decode(mixed);
    return 0;
}
