/*
 * Shares one block of memory with the X server and draws it into windows. The constructor attaches
 * the memory and wraps it in a QImage; m_segment is set only when all of that worked, and Put and
 * the destructor go by it. Put keeps one graphics context, with the window and clip it was set up
 * for, and sends changes to it only when these differ.
 */
#include "platform/XShmPicture.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <vector>

namespace {

std::size_t PictureBytes(QSize size)
{
    return size.isEmpty() ? 0 : std::size_t(size.width()) * std::size_t(size.height()) * 4;
}

} // namespace

CXShmPicture::CXShmPicture(xcb_connection_t *connection, QSize size)
    : m_connection(connection), m_memory(PictureBytes(size))
{
    if (!connection || xcb_connection_has_error(connection) || !m_memory.IsValid())
        return;
    // The reply belongs to xcb, which caches it per connection, so it is not freed here.
    const xcb_query_extension_reply_t *shm = xcb_get_extension_data(connection, &xcb_shm_id);
    if (!shm || !shm->present)
        return;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen || screen->root_depth != 24)
        return;
    const std::uint32_t segment = xcb_generate_id(connection);
    // Waits for the server's verdict, so a refused attach is known before a put depends on it.
    // After a refusal the image stays null and there is nothing to detach.
    xcb_generic_error_t *error = xcb_request_check(
        connection,
        xcb_shm_attach_checked(connection, segment, std::uint32_t(m_memory.Id()), 0));
    if (error) {
        std::free(error);
        return;
    }
    m_segment = segment;
    m_image = QImage(m_memory.Data(), size.width(), size.height(), size.width() * 4,
                     QImage::Format_RGB32);
}

CXShmPicture::~CXShmPicture()
{
    if (!m_segment)
        return;
    // Requests go in order: the server is done with a put still under way before it lets go
    // of the memory, which the system frees once both sides have let go.
    if (m_gc)
        xcb_free_gc(m_connection, m_gc);
    xcb_shm_detach(m_connection, m_segment);
    xcb_flush(m_connection);
}

bool CXShmPicture::Put(std::uint32_t window, QPoint at, const QRegion &clip)
{
    if (!m_segment || window == 0)
        return false;
    // A context fits only drawables of the root and depth it was made for, so another window gets
    // a fresh one.
    if (m_gc && m_gcWindow != window) {
        xcb_free_gc(m_connection, m_gc);
        m_gc = 0;
    }
    const bool newGc = !m_gc;
    if (newGc) {
        m_gc = xcb_generate_id(m_connection);
        const std::uint32_t noExposures = 0;
        xcb_create_gc(m_connection, m_gc, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        m_gcWindow = window;
    }
    // A new context has no clip at all, so the rectangles are sent even when clip equals the
    // remembered one. An empty clip sends zero rectangles, which lets nothing be drawn.
    if (newGc || clip != m_clip) {
        std::vector<xcb_rectangle_t> rectangles;
        rectangles.reserve(std::size_t(clip.rectCount()));
        for (const QRect &r : clip)
            rectangles.push_back({std::int16_t(r.x()), std::int16_t(r.y()),
                                  std::uint16_t(r.width()), std::uint16_t(r.height())});
        xcb_set_clip_rectangles(m_connection, XCB_CLIP_ORDERING_UNSORTED, m_gc, 0, 0,
                                std::uint32_t(rectangles.size()), rectangles.data());
        m_clip = clip;
    }
    const auto width = std::uint16_t(m_image.width());
    const auto height = std::uint16_t(m_image.height());
    m_lastPut = xcb_shm_put_image(m_connection, window, m_gc, width, height, 0, 0, width, height,
                                  std::int16_t(at.x()), std::int16_t(at.y()), 24,
                                  XCB_IMAGE_FORMAT_Z_PIXMAP, 0, m_segment, 0)
                    .sequence;
    m_wasPut = true;
    return true;
}
