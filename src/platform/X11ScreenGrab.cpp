#include "platform/X11ScreenGrab.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>

namespace {

struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

} // namespace

CX11ScreenGrab::CX11ScreenGrab() : m_reply(nullptr, std::free)
{
    const char *display = std::getenv("DISPLAY");
    if (!display || !*display)
        return;
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(display, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem || it.data->root_depth < 24) {
        xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
    m_root = it.data->root;
    m_screen = QRect(0, 0, it.data->width_in_pixels, it.data->height_in_pixels);
    Reply<xcb_shm_query_version_reply_t> shm(
        xcb_shm_query_version_reply(m_connection, xcb_shm_query_version(m_connection), nullptr));
    m_shm = shm != nullptr;
}

CX11ScreenGrab::~CX11ScreenGrab()
{
    ReleaseShared();
    m_reply.reset();
    if (m_connection)
        xcb_disconnect(m_connection);
}

void CX11ScreenGrab::ReleaseShared()
{
    if (m_shmAddress) {
        xcb_shm_detach(m_connection, m_shmSegment);
        shmdt(m_shmAddress);
    }
    m_shmAddress = nullptr;
    m_shmId = -1;
    m_shmSize = 0;
}

const std::uint8_t *CX11ScreenGrab::GrabShared(const QRect &area)
{
    const std::size_t size = std::size_t(area.width()) * std::size_t(area.height()) * 4;
    if (size != m_shmSize) {
        ReleaseShared();
        m_shmId = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
        if (m_shmId < 0)
            return nullptr;
        m_shmAddress = shmat(m_shmId, nullptr, 0);
        // Removed at once: the segment lives while it is attached.
        shmctl(m_shmId, IPC_RMID, nullptr);
        if (m_shmAddress == reinterpret_cast<void *>(-1)) {
            m_shmAddress = nullptr;
            return nullptr;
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
        return nullptr;
    return static_cast<const std::uint8_t *>(m_shmAddress);
}

const std::uint8_t *CX11ScreenGrab::Grab(const QRect &area)
{
    if (!m_connection || area.isEmpty() || !m_screen.contains(area))
        return nullptr;
    if (m_shm) {
        if (const std::uint8_t *pixels = GrabShared(area))
            return pixels;
        // The server refused the segment: plain requests from now on.
        ReleaseShared();
        m_shm = false;
    }
    m_reply.reset();
    Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
        m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, std::int16_t(area.x()),
                      std::int16_t(area.y()), std::uint16_t(area.width()),
                      std::uint16_t(area.height()), ~0u),
        nullptr));
    if (!reply)
        return nullptr;
    const int length = xcb_get_image_data_length(reply.get());
    if (length < 0 || std::size_t(length) < std::size_t(area.width()) * area.height() * 4)
        return nullptr;
    const std::uint8_t *pixels = xcb_get_image_data(reply.get());
    m_reply.reset(reply.release());
    return pixels;
}

QPoint CX11ScreenGrab::Pointer()
{
    if (!m_connection)
        return {};
    Reply<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr));
    return reply ? QPoint(reply->root_x, reply->root_y) : QPoint();
}
