#include "X11Screen.h"

#include "foundation/Log.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct FreeReply
{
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
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(display, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        QV_LOG_WARN("screen sharing: X11 display %s does not answer", display);
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem || it.data->root_depth < 24) {
        xcb_disconnect(connection);
        QV_LOG_WARN("screen sharing: the X11 screen is not a true-colour screen");
        return;
    }
    m_connection = connection;
    m_root = it.data->root;
    m_screen = QRect(0, 0, it.data->width_in_pixels, it.data->height_in_pixels);
    Reply<xcb_test_get_version_reply_t> test(xcb_test_get_version_reply(
        m_connection, xcb_test_get_version(m_connection, 2, 2), nullptr));
    m_xtest = test != nullptr;
    Reply<xcb_shm_query_version_reply_t> shm(
        xcb_shm_query_version_reply(m_connection, xcb_shm_query_version(m_connection), nullptr));
    m_shm = shm != nullptr;
    QV_LOG_INFO("screen sharing on X11 %dx%d, test extension %d, shared memory %d",
                m_screen.width(), m_screen.height(), int(m_xtest), int(m_shm));
}

X11Screen::~X11Screen()
{
    std::lock_guard lock(m_mutex);
    ReleaseShm();
    if (m_connection)
        xcb_disconnect(m_connection);
}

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
    Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr));
    if (!geometry || !origin)
        return {};
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height)
        .intersected(m_screen);
}

void X11Screen::ReleaseShm()
{
    if (m_shmAddress) {
        xcb_shm_detach(m_connection, m_shmSegment);
        shmdt(m_shmAddress);
    }
    m_shmAddress = nullptr;
    m_shmId = -1;
    m_shmSize = 0;
}

QImage X11Screen::CaptureShm(const QRect &area)
{
    const std::size_t size = std::size_t(area.width()) * std::size_t(area.height()) * 4;
    if (size != m_shmSize) {
        ReleaseShm();
        m_shmId = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
        if (m_shmId < 0)
            return {};
        m_shmAddress = shmat(m_shmId, nullptr, 0);
        // Removed at once: the segment lives while it is attached.
        shmctl(m_shmId, IPC_RMID, nullptr);
        if (m_shmAddress == reinterpret_cast<void *>(-1)) {
            m_shmAddress = nullptr;
            return {};
        }
        m_shmSegment = xcb_generate_id(m_connection);
        xcb_shm_attach(m_connection, m_shmSegment, std::uint32_t(m_shmId), 0);
        m_shmSize = size;
    }
    Reply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(
        m_connection,
        xcb_shm_get_image(m_connection, m_root, std::int16_t(area.x()), std::int16_t(area.y()),
                          std::uint16_t(area.width()), std::uint16_t(area.height()), ~0u,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, m_shmSegment, 0),
        nullptr));
    if (!reply)
        return {};
    QImage picture(static_cast<const uchar *>(m_shmAddress), area.width(), area.height(),
                   area.width() * 4, QImage::Format_RGB32);
    return picture.copy();
}

QImage X11Screen::Capture(const QRect &area)
{
    std::lock_guard lock(m_mutex);
    const QRect wanted = area.intersected(m_screen);
    if (!m_connection || wanted.isEmpty())
        return {};
    if (m_shm) {
        QImage picture = CaptureShm(wanted);
        if (!picture.isNull())
            return picture;
        // The server refused the segment (another host): plain requests from now on.
        QV_LOG_WARN("screen sharing: shared memory refused, reading the screen by request");
        ReleaseShm();
        m_shm = false;
    }
    Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
        m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, std::int16_t(wanted.x()),
                      std::int16_t(wanted.y()), std::uint16_t(wanted.width()),
                      std::uint16_t(wanted.height()), ~0u),
        nullptr));
    if (!reply)
        return {};
    const int length = xcb_get_image_data_length(reply.get());
    if (length < wanted.width() * wanted.height() * 4)
        return {};
    QImage picture(xcb_get_image_data(reply.get()), wanted.width(), wanted.height(),
                   wanted.width() * 4, QImage::Format_RGB32);
    return picture.copy();
}

void X11Screen::MovePointer(QPoint point)
{
    std::lock_guard lock(m_mutex);
    if (!m_xtest)
        return;
    xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root,
                        std::int16_t(point.x()), std::int16_t(point.y()), 0);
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
    if (!m_connection)
        return {};
    Reply<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr));
    return reply ? QPoint(reply->root_x, reply->root_y) : QPoint();
}
