#pragma once

#include <QRect>
#include <QSize>

#include <cstdint>
#include <memory>

struct xcb_connection_t;

namespace vornel {

// A 32-bit image in memory shared with the X server (MIT-SHM), so that a
// rectangle of it reaches a window by a small request, without its pixels
// passing through the socket. GUI thread only.
class X11SharedImage {
public:
    // An image of `size`, or none where the server cannot share memory with
    // this process (an X server on another machine, or no MIT-SHM 1.2).
    static std::unique_ptr<X11SharedImage> Create(xcb_connection_t* connection, QSize size);
    ~X11SharedImage();
    X11SharedImage(const X11SharedImage&) = delete;
    X11SharedImage& operator=(const X11SharedImage&) = delete;

    QSize size() const { return size_; }
    std::uint32_t* Row(int y) {
        return pixels_ + static_cast<std::size_t>(y) * static_cast<std::size_t>(size_.width());
    }
    // Asks the server to copy `source` of the image to `target` in `window`.
    void PutTo(std::uint32_t window, std::uint32_t gc, std::uint8_t depth, const QRect& source, QPoint target);

private:
    X11SharedImage(xcb_connection_t* connection, QSize size, std::uint32_t* pixels, std::uint32_t segment);

    xcb_connection_t* connection_;
    QSize size_;
    std::uint32_t* pixels_;
    std::uint32_t segment_;
};

} // namespace vornel
