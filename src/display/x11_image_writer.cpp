/*
 * Create first checks that the screen takes Format_RGB32 pixels without conversion, so that Put
 * can copy rows as they are. Put clips the rectangle, readies the depth and graphics context for
 * its window, then picks a route: shared memory at a ratio of 1, or socket requests cut to the
 * size limit. The context, the shared image and the row buffer are kept between calls. Flush
 * pushes out what is queued, so several rectangles can share one flush.
 */
#include "display/x11_image_writer.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vornel {

namespace {

constexpr std::uint32_t kRedMask = 0xff0000;
constexpr std::uint32_t kGreenMask = 0x00ff00;
constexpr std::uint32_t kBlueMask = 0x0000ff;
constexpr std::uint32_t kPutImageHeaderBytes = 24;

bool HostByteOrderMatches(const xcb_setup_t* setup) {
    const std::uint8_t host =
        QSysInfo::ByteOrder == QSysInfo::LittleEndian ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST;
    return setup->image_byte_order == host;
}

// Depth counts the significant bits, not the storage: a depth of 24 may be stored in 24 or 32 bits
// per pixel, and only the latter matches a 32-bit image row. A depth the server doesn't list gives
// false.
bool TakesWordPixels(const xcb_setup_t* setup, std::uint8_t depth) {
    for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem; xcb_format_next(&format)) {
        if (format.data->depth == depth)
            return format.data->bits_per_pixel == 32;
    }
    return false;
}

// Whether the screen's visual of `id` is true colour with 8-bit red, green
// and blue where a Format_RGB32 pixel has them.
bool IsRgbVisual(const xcb_screen_t* screen, xcb_visualid_t id) {
    for (auto depth = xcb_screen_allowed_depths_iterator(screen); depth.rem; xcb_depth_next(&depth)) {
        for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem; xcb_visualtype_next(&visual)) {
            if (visual.data->visual_id == id)
                return visual.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && visual.data->red_mask == kRedMask &&
                       visual.data->green_mask == kGreenMask && visual.data->blue_mask == kBlueMask;
        }
    }
    return false;
}

} // namespace

std::unique_ptr<X11ImageWriter> X11ImageWriter::Create(bool shareMemory, std::uint32_t requestLimit) {
    const auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return nullptr;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    if (!screen || !HostByteOrderMatches(setup) || !TakesWordPixels(setup, screen->root_depth) ||
        !IsRgbVisual(screen, screen->root_visual))
        return nullptr;
    // The server states its limit in units of four bytes, so 65535 units become 262140 bytes.
    std::uint32_t maxRequestBytes = xcb_get_maximum_request_length(connection) * 4;
    if (requestLimit != 0)
        maxRequestBytes = std::min(maxRequestBytes, requestLimit);
    // At least the header and one pixel must fit, 28 bytes here. PutThroughSocket subtracts the
    // header from this unsigned value and divides by the resulting piece width, so a smaller limit
    // would wrap around or divide by zero.
    maxRequestBytes = std::max(maxRequestBytes, kPutImageHeaderBytes + 4);
    return std::unique_ptr<X11ImageWriter>(new X11ImageWriter(connection, shareMemory, maxRequestBytes));
}

X11ImageWriter::X11ImageWriter(xcb_connection_t* connection, bool shareMemory, std::uint32_t maxRequestBytes)
    : connection_(connection), maxRequestBytes_(maxRequestBytes), shareMemory_(shareMemory) {}

X11ImageWriter::~X11ImageWriter() {
    shared_.reset();
    if (gc_ != 0)
        xcb_free_gc(connection_, gc_);
}

// The depth query waits for the server, so its result is kept, including 0 for an unsuitable
// window. Switching between two windows repeats the query and rebuilds the context at each switch.
std::uint8_t X11ImageWriter::TargetDepth(std::uint32_t window) {
    if (window == target_)
        return depth_;
    target_ = window;
    depth_ = 0;
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
    if (geometry && (geometry->depth == 24 || geometry->depth == 32) &&
        TakesWordPixels(xcb_get_setup(connection_), geometry->depth))
        depth_ = geometry->depth;
    std::free(geometry);
    // A graphics context is valid only for drawables of the same root and depth as the one it was
    // made for, so the old one can't be carried over to the new window.
    if (gc_ != 0)
        xcb_free_gc(connection_, gc_);
    gc_ = 0;
    if (depth_ != 0) {
        gc_ = xcb_generate_id(connection_);
        xcb_create_gc(connection_, gc_, window, 0, nullptr);
    }
    return depth_;
}

void X11ImageWriter::Put(std::uint32_t window, const QImage& image, const QRect& source, QPoint target, qreal ratio) {
    const QRect area = source & image.rect();
    const std::uint8_t depth = window != 0 ? TargetDepth(window) : 0;
    if (area.isEmpty() || depth == 0 || image.format() != QImage::Format_RGB32)
        return;
    // Clipping may cut off the source's left or top, and the target shifts by as much. With a
    // source starting at x = -5 and a target at x = 10, the area starts at 0 and lands at 15.
    const QPoint at = target + (area.topLeft() - source.topLeft());
    sharedUsed_ = false;
    // Source and target are both multiplied: at a ratio of 1.5, a 40 by 20 area meant for (10, 4)
    // becomes 60 by 30 pixels at (15, 6). The scaled copy no longer matches the shared image's
    // layout, so it takes the socket.
    if (ratio != 1.0) {
        // On a scaled screen the pixels are scaled here as Qt would.
        const QImage scaled = image.copy(area).scaled(area.size() * ratio);
        PutThroughSocket(window, depth, scaled, scaled.rect(), at * ratio);
    } else if (X11SharedImage* shared = SharedImageFor(image.size())) {
        // The shared image mirrors `image` pixel for pixel, so a request the
        // server takes late finds newer pixels of the same place.
        for (int y = area.top(); y <= area.bottom(); ++y)
            std::memcpy(shared->Row(y) + area.left(), image.constScanLine(y) + area.left() * 4,
                        static_cast<std::size_t>(area.width()) * 4);
        shared->PutTo(window, gc_, depth, area, at);
        sharedUsed_ = true;
    } else {
        PutThroughSocket(window, depth, image, area, at);
    }
}

X11SharedImage* X11ImageWriter::SharedImageFor(QSize size) {
    if (!shareMemory_)
        return nullptr;
    // Put writes to the same row and column in the shared image as in the source, so the sizes
    // must be equal; a different size replaces the shared image.
    if (!shared_ || shared_->size() != size) {
        shared_ = X11SharedImage::Create(connection_, size);
        // Without it once, the server never shares memory with this process.
        shareMemory_ = shared_ != nullptr;
    }
    return shared_.get();
}

void X11ImageWriter::PutThroughSocket(std::uint32_t window, std::uint8_t depth, const QImage& pixels, const QRect& from,
                                      QPoint at) {
    // Pieces of whole rows where the limit allows, else of part rows.
    const int pixelsPerRequest = static_cast<int>((maxRequestBytes_ - kPutImageHeaderBytes) / 4);
    // With a limit of 4024 bytes, 1000 pixels fit. An area 300 wide goes in pieces of 3 whole
    // rows; one 1500 wide is cut into columns of 1000 and 500, sent one row at a time.
    const int pieceWidth = std::min(from.width(), pixelsPerRequest);
    const int pieceHeight = std::max(1, pixelsPerRequest / pieceWidth);
    for (int left = 0; left < from.width(); left += pieceWidth) {
        const int width = std::min(pieceWidth, from.width() - left);
        const auto rowBytes = static_cast<std::size_t>(width) * 4;
        for (int top = 0; top < from.height(); top += pieceHeight) {
            const int rows = std::min(pieceHeight, from.height() - top);
            // The rows are packed without gaps because the request has no field for a stride,
            // while the image's rows are wider than the piece in general. The vector's size also
            // gives the byte count sent below, so it must match this piece exactly, including the
            // smaller last ones.
            rows_.resize(static_cast<std::size_t>(rows * width));
            for (int row = 0; row < rows; ++row)
                std::memcpy(rows_.data() + static_cast<std::size_t>(row * width),
                            pixels.constScanLine(from.top() + top + row) + (from.left() + left) * 4, rowBytes);
            // The call has queued or written the pixels by the time it returns, so the next piece
            // can overwrite the buffer.
            xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc_, static_cast<std::uint16_t>(width),
                          static_cast<std::uint16_t>(rows), static_cast<std::int16_t>(at.x() + left),
                          static_cast<std::int16_t>(at.y() + top), 0, depth,
                          static_cast<std::uint32_t>(rows_.size() * 4),
                          reinterpret_cast<const std::uint8_t*>(rows_.data()));
        }
    }
}

void X11ImageWriter::Flush() {
    xcb_flush(connection_);
}

} // namespace vornel
