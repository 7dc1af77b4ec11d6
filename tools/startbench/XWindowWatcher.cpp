/*
 * Times, over an X connection of its own, when top-level windows are fully drawn and when wanted
 * pictures appear in them. The constructor subscribes to events of the root window, and Handle
 * turns these into the per-window state in m_windows. WaitForDrawn and WaitForPictures search that
 * state and call Pump for more events until they succeed, the deadline passes, the connection
 * fails or the alive check says no. WaitForDrawn comes first: its result names the window whose
 * later damage WaitForPictures examines.
 */
#include "XWindowWatcher.h"

#include <QList>

#include <xcb/damage.h>

#include <poll.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <set>

namespace {

long long MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

// xcb hands out replies allocated with malloc, so they are released with free, not delete.
template<typename T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

} // namespace

CXWindowWatcher::CXWindowWatcher()
{
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns an object even on failure, which is why the destructor disconnects in
    // every case.
    if (xcb_connection_has_error(m_connection))
        return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    // The display name chooses the screen: ":0.1" gives 1, so the iterator moves on once.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return;
    m_root = screens.data->root;

    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(m_connection,
                                                                           &xcb_damage_id);
    if (!extension || !extension->present)
        return;
    // The Damage extension expects the client to agree on a version before it makes other
    // requests.
    XcbReply<xcb_damage_query_version_reply_t> version(
        xcb_damage_query_version_reply(m_connection,
                                       xcb_damage_query_version(m_connection, 1, 1), nullptr),
        &std::free);
    if (!version)
        return;
    // The server assigns extension event numbers at run time, so the number is worked out from the
    // extension's base.
    m_damageEvent = extension->first_event + XCB_DAMAGE_NOTIFY;
    m_netWmName = Atom("_NET_WM_NAME");
    m_utf8String = Atom("UTF8_STRING");
    m_windowRole = Atom("WM_WINDOW_ROLE");

    // Reports creation, moves, mapping, unmapping and destruction of the root's direct children.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    // Damage to a window is reported to a damage object on any of its ancestors, so one on the
    // root sees every window without a race against a window drawn before it could be watched.
    const uint32_t damage = xcb_generate_id(m_connection);
    // Raw rectangles arrive for each drawing operation, without the damage having to be subtracted
    // first.
    xcb_damage_create(m_connection, damage, m_root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    // Requests wait in xcb's buffer until flushed; drawing done before the server has them would
    // go unreported.
    xcb_flush(m_connection);
    m_damage = damage;
}

CXWindowWatcher::~CXWindowWatcher()
{
    if (m_damage)
        xcb_damage_destroy(m_connection, m_damage);
    xcb_disconnect(m_connection);
}

void CXWindowWatcher::Reset()
{
    m_windows.clear();
}

xcb_atom_t CXWindowWatcher::Atom(const char *name) const
{
    XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(m_connection,
                              xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QByteArray CXWindowWatcher::Property(xcb_window_t window, xcb_atom_t property,
                                     xcb_atom_t type) const
{
    // The length counts 4-byte units, so at most 4096 bytes are read. A property that is not set
    // has format 0 and gives an empty result.
    XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(m_connection,
                               xcb_get_property(m_connection, 0, window, property, type, 0, 1024),
                               nullptr),
        &std::free);
    if (!reply || reply->format != 8)
        return {};
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

void CXWindowWatcher::Handle(xcb_generic_event_t *event, long long now)
{
    // The top bit only marks events sent by another client; without the mask their type would not
    // match.
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_CREATE_NOTIFY) {
        const auto *create = reinterpret_cast<xcb_create_notify_event_t *>(event);
        if (create->parent != m_root)
            return;
        Window &window = m_windows[create->window];
        window.geometry = QRect(create->x, create->y, create->width, create->height);
        window.overrideRedirect = create->override_redirect;
    } else if (type == XCB_CONFIGURE_NOTIFY) {
        const auto *configure = reinterpret_cast<xcb_configure_notify_event_t *>(event);
        // Windows that were not seen being created, or that were forgotten by Reset, have no entry
        // and are ignored here and below.
        if (auto it = m_windows.find(configure->window); it != m_windows.end())
            it->second.geometry = QRect(configure->x, configure->y, configure->width,
                                        configure->height);
    } else if (type == XCB_MAP_NOTIFY) {
        const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
        if (auto it = m_windows.find(map->window); it != m_windows.end() && !it->second.mapped) {
            it->second.mapped = true;
            it->second.mappedNs = now;
        }
    } else if (type == XCB_UNMAP_NOTIFY) {
        const auto *unmap = reinterpret_cast<xcb_unmap_notify_event_t *>(event);
        if (auto it = m_windows.find(unmap->window); it != m_windows.end()) {
            it->second.mapped = false;
            // An unmapped window loses its contents, so coverage has to start again from nothing.
            it->second.drawn = QRegion();
        }
    } else if (type == XCB_DESTROY_NOTIFY) {
        m_windows.erase(reinterpret_cast<xcb_destroy_notify_event_t *>(event)->window);
    } else if (type == m_damageEvent) {
        const auto *damage = reinterpret_cast<xcb_damage_notify_event_t *>(event);
        // The damage object is on the root, so the area is in root coordinates, like the geometry.
        // For a window at (100, 50), damage of 40x20 at (90, 60) is cut to 30x20 and becomes (0,
        // 10) within the window.
        const QRect area(damage->area.x, damage->area.y, damage->area.width,
                         damage->area.height);
        for (auto &[id, window] : m_windows) {
            if (!window.mapped || !area.intersects(window.geometry))
                continue;
            // Once the window is complete, further damage is queued with its time for
            // WaitForPictures.
            if (window.drawnNs) {
                window.later.push_back(
                    {area.intersected(window.geometry).translated(-window.geometry.topLeft()), now});
                continue;
            }
            window.drawn += area.intersected(window.geometry).translated(-window.geometry.topLeft());
            // Complete means that the pieces together cover the whole window: of two halves
            // painted in turn, the second one sets the time.
            if (QRegion(QRect(QPoint(0, 0), window.geometry.size())).subtracted(window.drawn)
                    .isEmpty()) {
                window.drawnNs = now;
            }
        }
    }
}

void CXWindowWatcher::Drain()
{
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        // The time is that of reading the event, so delays in draining the queue show up in the
        // measurements.
        Handle(event, MonotonicNs());
        std::free(event);
    }
}

bool CXWindowWatcher::Pump(const std::function<bool()> &alive, long long deadlineNs)
{
    if (xcb_connection_has_error(m_connection) || MonotonicNs() >= deadlineNs || !alive())
        return false;
    // The wait ends after 20 ms even without events, so that the deadline and the alive check are
    // looked at again.
    pollfd poll{xcb_get_file_descriptor(m_connection), POLLIN, 0};
    ::poll(&poll, 1, 20);
    Drain();
    return true;
}

bool CXWindowWatcher::WatchUntil(const std::function<bool()> &alive, long long untilNs)
{
    while (Pump(alive, untilNs)) {
    }
    // Tells a period that ran to its end from one cut short by a lost connection or an ended
    // program.
    return !xcb_connection_has_error(m_connection) && alive();
}

std::optional<CXWindowWatcher::Drawn> CXWindowWatcher::WaitForDrawn(
    const Filter &wanted, const std::function<bool()> &alive, long long deadlineNs)
{
    // Takes in what is already waiting, so a window drawn before the call is found even if the
    // deadline has passed.
    Drain();
    do {
        for (const auto &[id, window] : m_windows) {
            if (!window.drawnNs || window.overrideRedirect)
                continue;
            // The names are read once the window is drawn: a program may give them only then.
            Drawn drawn{id, window.drawnNs, window.mappedNs, {}, {}, {}, window.geometry.size()};
            drawn.title = Property(id, m_netWmName, m_utf8String);
            if (drawn.title.isEmpty())
                drawn.title = Property(id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
            // WM_CLASS holds two strings, each ended by a zero byte: "xterm", "XTerm" gives
            // "XTerm", the class after the instance name.
            drawn.windowClass = Property(id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0')
                                    .value(1);
            drawn.role = Property(id, m_windowRole, XCB_ATOM_STRING);
            // A refused window is asked about again in the next round, so a title set late can
            // still match.
            if (wanted(drawn))
                return drawn;
        }
    } while (Pump(alive, deadlineNs));
    return std::nullopt;
}

QImage CXWindowWatcher::Pixels(xcb_window_t window, const QRect &area) const
{
    XcbReply<xcb_get_image_reply_t> reply(
        xcb_get_image_reply(m_connection,
                            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window,
                                          int16_t(area.x()), int16_t(area.y()),
                                          uint16_t(area.width()), uint16_t(area.height()),
                                          ~0u),
                            nullptr),
        &std::free);
    // A 24-bit screen gives 32 bits a pixel, as Qt's RGB32.
    const int bytes = area.width() * area.height() * 4;
    if (!reply || reply->depth != 24 || xcb_get_image_data_length(reply.get()) < bytes)
        return {};
    // The image only wraps the reply's memory, which is freed on return; copy() gives it pixels of
    // its own.
    return QImage(xcb_get_image_data(reply.get()), area.width(), area.height(),
                  QImage::Format_RGB32).copy();
}

long long CXWindowWatcher::WaitForPictures(const Drawn &drawn, QSize minimum,
                                           const PictureFinder &find, int count,
                                           const std::function<bool()> &alive,
                                           long long deadlineNs)
{
    // A set, so a picture that is painted again counts once.
    std::set<int> shown;
    Drain();
    do {
        const auto it = m_windows.find(drawn.id);
        if (it == m_windows.end())
            return 0;
        std::vector<Damage> later;
        // Takes the whole batch and leaves the list empty for Handle to refill, so no damage is
        // examined twice.
        later.swap(it->second.later);
        for (const Damage &damage : later) {
            if (damage.area.width() < minimum.width() || damage.area.height() < minimum.height())
                continue;
            const QImage pixels = Pixels(drawn.id, damage.area);
            if (pixels.isNull())
                continue;
            for (const int key : find(pixels))
                shown.insert(key);
            // With a count of 3, keys 1 and 2 from one damage and 2 and 5 from the next make
            // three, and the second damage's time is returned.
            if (int(shown.size()) >= count)
                return damage.ns;
        }
    } while (Pump(alive, deadlineNs));
    return 0;
}
