/*
 * Copies rectangles of an X11 root window into memory. A read checks the area, then has the server
 * write into a shared segment through GrabShared, or falls back on GrabPlain, whose pixels arrive
 * in the reply itself. m_shm chooses between the two, and one refused segment turns it off for
 * good. m_attached pairs system memory ids with the server's segment ids, so that later reads
 * reuse an attached segment.
 */
#include "platform/X11ScreenGrab.h"

#include "platform/SharedMemory.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

// Widened before multiplying: 30000 x 30000 x 4 is 3,600,000,000, more than a 32-bit int holds.
std::size_t AreaBytes(const QRect &area)
{
    return std::size_t(area.width()) * std::size_t(area.height()) * 4;
}

} // namespace

CX11ScreenGrab::CX11ScreenGrab() : m_reply(nullptr, std::free)
{
    const char *display = std::getenv("DISPLAY");
    if (!display || !*display)
        return;
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(display, &screenNumber);
    // xcb_connect returns an object even on failure, so the error must be asked for and the object
    // still disconnected.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // A display of ":0.1" gives screen number 1, so one step; rem reaches 0 past the last screen.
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
    if (m_connection) {
        for (const Attached &attached : m_attached)
            xcb_shm_detach(m_connection, attached.segment);
        xcb_disconnect(m_connection);
    }
    m_reply.reset();
}

void CX11ScreenGrab::Detach(int shmId)
{
    const auto it = std::find_if(m_attached.begin(), m_attached.end(),
                                 [shmId](const Attached &a) { return a.shmId == shmId; });
    if (it == m_attached.end())
        return;
    xcb_shm_detach(m_connection, it->segment);
    m_attached.erase(it);
}

bool CX11ScreenGrab::Readable(const QRect &area) const
{
    return m_connection && !area.isEmpty() && m_screen.contains(area);
}

bool CX11ScreenGrab::GrabShared(const QRect &area, const CSharedMemory &memory)
{
    auto it = std::find_if(m_attached.begin(), m_attached.end(),
                           [&](const Attached &a) { return a.shmId == memory.Id(); });
    if (it == m_attached.end()) {
        const std::uint32_t segment = xcb_generate_id(m_connection);
        // The 0 leaves the segment writable, since the server stores the pixels there. The attach
        // goes unchecked: if it failed, the image request below names an unknown segment and
        // yields no reply.
        xcb_shm_attach(m_connection, segment, std::uint32_t(memory.Id()), 0);
        it = m_attached.insert(m_attached.end(), {memory.Id(), segment});
    }
    Reply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(
        m_connection,
        xcb_shm_get_image(m_connection, m_root, std::int16_t(area.x()), std::int16_t(area.y()),
                          std::uint16_t(area.width()), std::uint16_t(area.height()), ~0u,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, it->segment, 0),
        nullptr));
    if (reply)
        return true;
    // The server refused the segment: plain requests from now on.
    m_shm = false;
    Detach(memory.Id());
    return false;
}

const std::uint8_t *CX11ScreenGrab::GrabPlain(const QRect &area)
{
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
    // A 100 x 50 area needs 20,000 bytes; pixels packed in 3 bytes would come to about 15,000 and
    // be turned down.
    if (length < 0 || std::size_t(length) < AreaBytes(area))
        return nullptr;
    const std::uint8_t *pixels = xcb_get_image_data(reply.get());
    // The pixels lie inside the reply, so m_reply takes it over and keeps the returned pointer
    // valid until the next plain read.
    m_reply.reset(reply.release());
    return pixels;
}

const std::uint8_t *CX11ScreenGrab::Grab(const QRect &area)
{
    if (!Readable(area))
        return nullptr;
    if (m_shm) {
        // Compares bytes, not shape: 100 x 50 and 50 x 100 both take 20,000 and share the segment.
        // On a change the old entry goes first, while its id is known; left behind, it could match
        // a new segment given the same id.
        if (!m_own || m_own->Size() != AreaBytes(area)) {
            if (m_own)
                Detach(m_own->Id());
            m_own = std::make_unique<CSharedMemory>(AreaBytes(area));
        }
        if (m_own->IsValid() && GrabShared(area, *m_own))
            return m_own->Data();
        // No segment to be had, or the server refused it: plain requests from now on.
        m_own.reset();
        m_shm = false;
    }
    return GrabPlain(area);
}

bool CX11ScreenGrab::GrabInto(const QRect &area, const CSharedMemory &memory)
{
    if (!Readable(area) || memory.Size() < AreaBytes(area))
        return false;
    if (m_shm && GrabShared(area, memory))
        return true;
    const std::uint8_t *pixels = GrabPlain(area);
    if (!pixels)
        return false;
    std::memcpy(memory.Data(), pixels, AreaBytes(area));
    return true;
}

QPoint CX11ScreenGrab::Pointer()
{
    if (!m_connection)
        return {};
    Reply<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr));
    // (0, 0) is also the result when no reply came.
    return reply ? QPoint(reply->root_x, reply->root_y) : QPoint();
}
