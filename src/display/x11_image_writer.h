#pragma once

#include <QImage>
#include <QRect>

#include "display/x11_shared_image.h"

#include <cstdint>
#include <memory>
#include <vector>

struct xcb_connection_t;

namespace vornel {

// Copies rectangles of a 32-bit RGB image straight into an X window, and
// sends them with one flush per frame. Where the X server runs on this
// machine, the image's rectangles are copied into memory shared with it and
// each goes by a small request; elsewhere the pixels go through the socket
// in PutImage requests (split where the server's request limit needs it).
// Qt's own route for a widget's repaint paints into the window's backing
// store, puts that into a server pixmap and copies the pixmap to the window,
// which for a display that changes 71 times a second costs more than all of
// its drawing. GUI thread only.
class X11ImageWriter {
public:
    // A writer for the application's X connection, or none where the
    // platform is not X11 or the screen does not take 32-bit RGB pixels as
    // they lie in memory (depth 24 or 32 true colour, 32 bits per pixel in
    // the host's byte order). With `shareMemory` false the pixels always go
    // through the socket. Requests stay within the server's limit, or within
    // `requestLimit` bytes where that is given and smaller.
    static std::unique_ptr<X11ImageWriter> Create(bool shareMemory = true, std::uint32_t requestLimit = 0);
    ~X11ImageWriter();

    // Puts `source` of `image` (Format_RGB32) at `target` in `window`, both
    // in device-independent pixels scaled by `ratio`; outside the window's
    // area the server clips.
    void Put(std::uint32_t window, const QImage& image, const QRect& source, QPoint target, qreal ratio);
    // Sends the requests put so far.
    void Flush();
    // Whether the last Put went through shared memory.
    bool SharedMemoryUsed() const { return sharedUsed_; }

private:
    X11ImageWriter(xcb_connection_t* connection, bool shareMemory, std::uint32_t maxRequestBytes);
    // Makes `window` the target: its depth is asked and a graphics context
    // made for it once per window. Returns the depth, 0 when the window
    // takes no 32-bit pixels.
    std::uint8_t TargetDepth(std::uint32_t window);
    // The shared image for images of `size`, made on first use; none when
    // the server does not share memory.
    X11SharedImage* SharedImageFor(QSize size);
    void PutThroughSocket(std::uint32_t window, std::uint8_t depth, const QImage& pixels, const QRect& from, QPoint at);

    xcb_connection_t* connection_;
    std::uint32_t target_ = 0; // the window of the last Put
    std::uint8_t depth_ = 0;   // its depth
    std::uint32_t gc_ = 0;     // a graphics context for it
    std::uint32_t maxRequestBytes_;
    std::vector<std::uint32_t> rows_; // a rectangle's rows side by side
    bool shareMemory_;
    bool sharedUsed_ = false;
    std::unique_ptr<X11SharedImage> shared_;
};

} // namespace vornel
