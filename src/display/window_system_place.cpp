#include "display/window_system_place.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>

namespace vornel {

namespace {

xcb_connection_t* X11Connection() {
    const auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace

std::optional<QPoint> RealClientOrigin(const QWidget* window) {
    xcb_connection_t* connection = X11Connection();
    if (!connection || !window || !window->windowHandle())
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return std::nullopt;
    xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, id, screen->root, 0, 0), nullptr);
    if (!reply)
        return std::nullopt;
    const QPoint origin(reply->dst_x, reply->dst_y);
    std::free(reply);
    // Qt works in device-independent pixels.
    return origin / window->devicePixelRatioF();
}

void RequestClientOrigin(const QWidget* window, QPoint origin) {
    xcb_connection_t* connection = X11Connection();
    if (!connection || !window || !window->windowHandle())
        return;
    const QPoint device = origin * window->devicePixelRatioF();
    const std::uint32_t values[] = {static_cast<std::uint32_t>(device.x()), static_cast<std::uint32_t>(device.y())};
    xcb_configure_window(connection, static_cast<xcb_window_t>(window->winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(connection);
}

} // namespace vornel
