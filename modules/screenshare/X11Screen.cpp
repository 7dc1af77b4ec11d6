/*
 * Reads the screen and plays input back to it over one XCB connection that m_grab owns and the
 * class borrows. With no usable display, m_connection stays null and m_xtest false, and the
 * capture and input methods test these before they send anything. Area yields a rectangle fit for
 * Capture. The public methods here take m_mutex, so calls from several threads run one after
 * another.
 */
#include "X11Screen.h"

#include "foundation/Log.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct FreeReply
{
    // XCB allocates replies with malloc and leaves them to the caller, so they must go through
    // free, not delete.
    void operator()(void *reply) const { std::free(reply); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

} // namespace

X11Screen::X11Screen()
{
    const char *display = std::getenv("DISPLAY");
    if (!display || !*display)
        return;
    if (!m_grab.IsOpen()) {
        QV_LOG_WARN("screen sharing: X11 display %s does not answer or is not a true-colour screen",
                    display);
        return;
    }
    m_connection = m_grab.Connection();
    m_root = m_grab.Root();
    m_screen = m_grab.Screen();
    // A null reply means the extension is missing or the request failed; m_xtest then stays false
    // and the input methods return without sending.
    Reply<xcb_test_get_version_reply_t> test(xcb_test_get_version_reply(
        m_connection, xcb_test_get_version(m_connection, 2, 2), nullptr));
    m_xtest = test != nullptr;
    m_shm = m_grab.UsesSharedMemory();
    QV_LOG_INFO("screen sharing on X11 %dx%d, test extension %d, shared memory %d",
                m_screen.width(), m_screen.height(), int(m_xtest), int(m_shm));
}

X11Screen::~X11Screen() = default;

QRect X11Screen::Area(std::uint32_t window)
{
    std::lock_guard lock(m_mutex);
    if (!m_connection)
        return {};
    if (window == 0)
        return m_screen;
    Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return {};
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
    // Geometry gives a position relative to the parent window, so the window's own corner 0,0 is
    // translated to the root instead. On a 1920x1080 screen, an 800x600 window at -100,50 comes
    // out as 0,50 with 700x600.
    Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr));
    if (!geometry || !origin)
        return {};
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height)
        .intersected(m_screen);
}

QImage X11Screen::Capture(const QRect &area)
{
    std::lock_guard lock(m_mutex);
    const QRect wanted = area.intersected(m_screen);
    if (!m_connection || wanted.isEmpty())
        return {};
    const std::uint8_t *pixels = m_grab.Grab(wanted);
    // m_shm remembers the last known way of reading, so the fallback is logged once and not for
    // each picture.
    if (m_shm && !m_grab.UsesSharedMemory()) {
        QV_LOG_WARN("screen sharing: shared memory refused, reading the screen by request");
        m_shm = false;
    }
    if (!pixels)
        return {};
    QImage picture(pixels, wanted.width(), wanted.height(), wanted.width() * 4,
                   QImage::Format_RGB32);
    // The QImage only wraps the pixels handed out by m_grab; the deep copy lets the picture
    // outlive the lock and the next grab.
    return picture.copy();
}

void X11Screen::MovePointer(QPoint point)
{
    std::lock_guard lock(m_mutex);
    if (!m_xtest)
        return;
    xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root,
                        std::int16_t(point.x()), std::int16_t(point.y()), 0);
    // XCB queues requests, so without the flush the motion could sit in the buffer until something
    // else is sent.
    xcb_flush(m_connection);
}

void X11Screen::Button(int button, bool press)
{
    std::lock_guard lock(m_mutex);
    if (!m_xtest)
        return;
    xcb_test_fake_input(m_connection, press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE,
                        std::uint8_t(button), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(m_connection);
}

// Expects m_mutex held and an open connection, which Key ensures. The map is fetched on first use
// and kept; a failed fetch leaves it empty, so the next key tries again. 0 can mean "not found"
// because X keycodes start at 8.
std::uint8_t X11Screen::KeyCode(std::uint32_t keysym)
{
    if (m_keysyms.empty()) {
        const xcb_setup_t *setup = xcb_get_setup(m_connection);
        m_firstKeyCode = setup->min_keycode;
        Reply<xcb_get_keyboard_mapping_reply_t> map(xcb_get_keyboard_mapping_reply(
            m_connection,
            xcb_get_keyboard_mapping(m_connection, setup->min_keycode,
                                     std::uint8_t(setup->max_keycode - setup->min_keycode + 1)),
            nullptr));
        if (!map)
            return 0;
        m_keysymsPerCode = map->keysyms_per_keycode;
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(map.get());
        m_keysyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(map.get()));
    }
    if (m_keysymsPerCode <= 0)
        return 0;
    // The map is a flat table with m_keysymsPerCode entries for each keycode. With first code 8
    // and 7 entries per code, index 213 gives 8 + 213 / 7 = 38.
    for (std::size_t i = 0; i < m_keysyms.size(); ++i) {
        if (m_keysyms[i] == keysym)
            return std::uint8_t(m_firstKeyCode + int(i) / m_keysymsPerCode);
    }
    return 0;
}

bool X11Screen::Key(std::uint32_t keysym, bool press)
{
    std::lock_guard lock(m_mutex);
    if (!m_xtest)
        return false;
    const std::uint8_t code = KeyCode(keysym);
    if (!code)
        return false;
    xcb_test_fake_input(m_connection, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code,
                        XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(m_connection);
    return true;
}

QPoint X11Screen::Pointer()
{
    std::lock_guard lock(m_mutex);
    return m_grab.Pointer();
}
