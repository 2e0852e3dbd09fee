// X11: the window manager names the active window in _NET_ACTIVE_WINDOW on the root, and a
// full-screen one carries _NET_WM_STATE_FULLSCREEN in its _NET_WM_STATE. Both are followed
// through their property events, no polling.
#include "FullScreenWatch.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Waits for the server's answer. The 0 asks it to create a name not yet known, so the atom still
// matches if a window manager starts using the name later. XCB_ATOM_NONE means the request failed.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    const auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// Adds property events to what this program already asks of the window, leaving the rest.
void WatchProperties(xcb_connection_t* c, xcb_window_t window) {
    // The window belongs to another program as a rule and may already be gone; the reply is then
    // null and nothing is watched.
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr),
        &std::free);
    if (!attributes)
        return;
    // Setting an event mask replaces this client's previous one, so without the OR, events Qt had
    // selected on the root or on its own windows would stop.
    const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
}

class TFullScreenWatchX11 : public TFullScreenWatch, public QAbstractNativeEventFilter {
public:
    // The root is watched before the active window is first read, so a change in between still
    // brings an event. A signal emitted in here precedes any connection to this object: after
    // Make, the starting state has to be read from Covered().
    TFullScreenWatchX11(QWidget* frame, xcb_connection_t* c)
        : TFullScreenWatch(frame), Frame_(frame), C_(c),
          Root_(xcb_setup_roots_iterator(xcb_get_setup(c)).data->root),
          Active_(Atom(c, "_NET_ACTIVE_WINDOW")), State_(Atom(c, "_NET_WM_STATE")),
          FullScreen_(Atom(c, "_NET_WM_STATE_FULLSCREEN")) {
        WatchProperties(C_, Root_);
        qApp->installNativeEventFilter(this);
        FollowActive();
    }
    ~TFullScreenWatchX11() override { qApp->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit only marks an event sent by another client, so it is masked off before
        // comparing.
        if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
        // Windows that were active earlier keep their event mask; their reports end here because
        // they no longer match Window_.
        if (property->window == Root_ && property->atom == Active_)
            FollowActive();
        else if (property->window == Window_ && property->atom == State_)
            Check();
        return false; // Qt still sees every event
    }

private:
    void FollowActive() {
        Window_ = XCB_WINDOW_NONE;
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(
                C_, xcb_get_property(C_, 0, Root_, Active_, XCB_ATOM_WINDOW, 0, 1), nullptr),
            &std::free);
        // The length is in bytes, and is 0 when the property is absent or of another type; Window_
        // then stays XCB_WINDOW_NONE.
        if (reply && xcb_get_property_value_length(reply.get()) >= 4)
            Window_ = *static_cast<xcb_window_t*>(xcb_get_property_value(reply.get()));
        // Watching comes before Check reads the state, so a switch to full screen between the two
        // is still reported.
        if (Window_ != XCB_WINDOW_NONE)
            WatchProperties(C_, Window_);
        Check();
    }

    bool IsFullScreen() const {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(
                C_, xcb_get_property(C_, 0, Window_, State_, XCB_ATOM_ATOM, 0, 64), nullptr),
            &std::free);
        if (!reply)
            return false;
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        // Each atom takes 4 bytes: a 12-byte value holds 3. The request reads at most 64 of them.
        const int count = xcb_get_property_value_length(reply.get()) / 4;
        for (int i = 0; i < count; ++i)
            if (atoms[i] == FullScreen_)
                return true;
        return false;
    }

    // The screen holding the window's centre, in the window system's pixels.
    QScreen* ScreenOf() const {
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
            xcb_get_geometry_reply(C_, xcb_get_geometry(C_, Window_), nullptr), &std::free);
        if (!geometry)
            return nullptr;
        // The geometry's own x and y are relative to the parent, which may be a window manager's
        // border, so the window's origin is translated to the root instead.
        std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> at(
            xcb_translate_coordinates_reply(C_, xcb_translate_coordinates(C_, Window_, Root_, 0, 0),
                                            nullptr),
            &std::free);
        if (!at)
            return nullptr;
        // A 1920 by 1080 window at (1920, 0) gives (2880, 540).
        const QPoint centre(at->dst_x + geometry->width / 2, at->dst_y + geometry->height / 2);
        for (QScreen* screen : QGuiApplication::screens()) {
            const qreal ratio = screen->devicePixelRatio();
            const QRect g = screen->geometry();
            const QRect native(g.topLeft() * ratio, g.size() * ratio);
            if (native.contains(centre))
                return screen;
        }
        return nullptr;
    }

    void Check() {
        // No active window counts as own, which also keeps the requests below from being made for
        // XCB_WINDOW_NONE. internalWinId is 0 while the frame has no native window, where winId
        // would create one.
        const bool own = Window_ == XCB_WINDOW_NONE ||
                         (Frame_->internalWinId() && Window_ == Frame_->internalWinId());
        // The cheapest test comes first: position is asked for only once the window is known to be
        // full-screen.
        SetCovered(!own && IsFullScreen() && ScreenOf() == Frame_->screen());
    }

    QWidget* const Frame_;
    xcb_connection_t* const C_;
    const xcb_window_t Root_;
    const xcb_atom_t Active_, State_, FullScreen_;
    xcb_window_t Window_ = XCB_WINDOW_NONE; // the active window, followed
};

} // namespace

TFullScreenWatch* TFullScreenWatch::Make(QWidget* frame) {
    auto* x11 = QGuiApplication::platformName() == QLatin1String("xcb")
                    ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                    : nullptr;
    // On another platform plugin, or without a connection, the plain base object is returned,
    // which stays at not covered.
    if (x11 && x11->connection())
        return new TFullScreenWatchX11(frame, x11->connection());
    return new TFullScreenWatch(frame);
}
