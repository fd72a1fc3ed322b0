#include "display/x11_shared_image.h"

#include <QRect>

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vornel {

namespace {

std::size_t BytesFor(QSize size) {
    return static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height()) * 4;
}

// Files can be handed over a local socket only; an X server reached over
// the network (as through ssh) cannot take them.
bool OnLocalSocket(xcb_connection_t* connection) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    return getsockname(xcb_get_file_descriptor(connection), reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
           address.ss_family == AF_UNIX;
}

bool ServerSharesFiles(xcb_connection_t* connection) {
    if (!OnLocalSocket(connection))
        return false;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_shm_id);
    if (!extension || !extension->present)
        return false;
    xcb_shm_query_version_reply_t* version =
        xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr);
    const bool sharesFiles =
        version && (version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 2));
    std::free(version);
    return sharesFiles;
}

} // namespace

std::unique_ptr<X11SharedImage> X11SharedImage::Create(xcb_connection_t* connection, QSize size) {
    if (size.isEmpty() || !ServerSharesFiles(connection))
        return nullptr;
    const std::size_t bytes = BytesFor(size);
    const int file = memfd_create("vornel-display", MFD_CLOEXEC);
    if (file < 0)
        return nullptr;
    void* memory = MAP_FAILED;
    if (ftruncate(file, static_cast<off_t>(bytes)) == 0)
        memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    if (memory == MAP_FAILED) {
        close(file);
        return nullptr;
    }
    // The request hands the file to the server, and xcb closes it once sent.
    // A server that cannot map it (one on another machine) answers with an
    // error, which this one round trip waits for.
    const std::uint32_t segment = xcb_generate_id(connection);
    xcb_generic_error_t* error =
        xcb_request_check(connection, xcb_shm_attach_fd_checked(connection, segment, file, /*read_only=*/1));
    if (error) {
        std::free(error);
        munmap(memory, bytes);
        return nullptr;
    }
    return std::unique_ptr<X11SharedImage>(
        new X11SharedImage(connection, size, static_cast<std::uint32_t*>(memory), segment));
}

X11SharedImage::X11SharedImage(xcb_connection_t* connection, QSize size, std::uint32_t* pixels, std::uint32_t segment)
    : connection_(connection), size_(size), pixels_(pixels), segment_(segment) {}

X11SharedImage::~X11SharedImage() {
    xcb_shm_detach(connection_, segment_);
    xcb_flush(connection_);
    munmap(pixels_, BytesFor(size_));
}

void X11SharedImage::PutTo(std::uint32_t window, std::uint32_t gc, std::uint8_t depth, const QRect& source,
                           QPoint target) {
    xcb_shm_put_image(connection_, window, gc, static_cast<std::uint16_t>(size_.width()),
                      static_cast<std::uint16_t>(size_.height()), static_cast<std::uint16_t>(source.x()),
                      static_cast<std::uint16_t>(source.y()), static_cast<std::uint16_t>(source.width()),
                      static_cast<std::uint16_t>(source.height()), static_cast<std::int16_t>(target.x()),
                      static_cast<std::int16_t>(target.y()), depth, XCB_IMAGE_FORMAT_Z_PIXMAP, /*send_event=*/0,
                      segment_, 0);
}

} // namespace vornel
