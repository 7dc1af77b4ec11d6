/*
 * Reads the desktop's top-level windows and their properties over an own xcb connection. The
 * constructor keeps the connection and the root window only when both are usable; otherwise the
 * connection stays null and the window list comes back empty. A listing first resolves the atom
 * names, then reads the client list from the root window and queries each window in turn, waiting
 * for every reply before the next request. Windows are described here but not filtered, apart from
 * what the client list itself leaves out.
 */
#include "docshare/X11ShareWindowSource.h"

#include "foundation/Log.h"

#include <QFileInfo>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// xcb allocates its replies with malloc, so they must go back through free; the default deleter of
// unique_ptr would use delete.
struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

} // namespace

CX11ShareWindowSource::CX11ShareWindowSource(const QByteArray &display)
{
    // With neither an argument nor $DISPLAY the constructor stops before xcb_connect, and the
    // source stays unavailable.
    const QByteArray name = display.isEmpty() ? qgetenv("DISPLAY") : display;
    if (name.isEmpty())
        return;
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(name.constData(), &screenNumber);
    // xcb_connect returns a connection object even when it fails, so failure is asked for
    // separately and the failed object still has to be disconnected.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        QV_LOG_WARN("X11 display %s does not answer: only the desktop can be shared",
                    name.constData());
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Screens can only be stepped through one by one: display ":0.1" gives screenNumber 1, hence
    // one step to the second screen. Running out of screens leaves rem at 0, which is handled as a
    // failed connection.
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem) {
        xcb_disconnect(connection);
        return;
    }
    // Set last, so that a non-null m_connection also means that m_root is valid.
    m_connection = connection;
    m_root = it.data->root;
}

CX11ShareWindowSource::~CX11ShareWindowSource()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

// Waits for the server's answer. The 0 (only_if_exists) lets the server create an unknown name, so
// XCB_ATOM_NONE comes back only when the request itself fails.
std::uint32_t CX11ShareWindowSource::Atom(const char *name)
{
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, std::uint16_t(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : std::uint32_t(XCB_ATOM_NONE);
}

std::vector<ShareWindowInfo> CX11ShareWindowSource::TopLevelWindows()
{
    std::vector<ShareWindowInfo> windows;
    if (!m_connection)
        return windows;
    const std::uint32_t clientList = Atom("_NET_CLIENT_LIST");
    const std::uint32_t pidAtom = Atom("_NET_WM_PID");
    const std::uint32_t nameAtom = Atom("_NET_WM_NAME");
    const std::uint32_t utf8 = Atom("UTF8_STRING");
    const std::uint32_t typeAtom = Atom("_NET_WM_WINDOW_TYPE");
    const std::uint32_t stateAtom = Atom("_NET_WM_STATE");
    const std::uint32_t hidden = Atom("_NET_WM_STATE_HIDDEN");
    const std::uint32_t dockTypes[] = {Atom("_NET_WM_WINDOW_TYPE_DOCK"),
                                       Atom("_NET_WM_WINDOW_TYPE_DESKTOP")};
    const std::uint32_t toolTypes[] = {
        Atom("_NET_WM_WINDOW_TYPE_UTILITY"), Atom("_NET_WM_WINDOW_TYPE_TOOLBAR"),
        Atom("_NET_WM_WINDOW_TYPE_MENU"),    Atom("_NET_WM_WINDOW_TYPE_SPLASH"),
        Atom("_NET_WM_WINDOW_TYPE_NOTIFICATION"), Atom("_NET_WM_WINDOW_TYPE_DROPDOWN_MENU"),
        Atom("_NET_WM_WINDOW_TYPE_POPUP_MENU"), Atom("_NET_WM_WINDOW_TYPE_TOOLTIP")};

    // A property's values (at most 4096 of 32 bits, or text of that many bytes).
    const auto property = [this](std::uint32_t window, std::uint32_t atom, std::uint32_t type) {
        // The limit of 4096 counts 32-bit units from offset 0, so a client list is cut after 4096
        // windows. The null error pointer discards an X error, for instance for a window that
        // closed meanwhile, and leaves a null reply.
        return Reply<xcb_get_property_reply_t>(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, atom, type, 0, 4096),
            nullptr));
    };
    const auto values = [](const xcb_get_property_reply_t *reply) {
        std::vector<std::uint32_t> list;
        // A missing property has format 0 and gives an empty list, as does a failed request. The
        // value length is in bytes: 12 bytes are three entries.
        if (!reply || reply->format != 32)
            return list;
        const auto *data = static_cast<const std::uint32_t *>(xcb_get_property_value(reply));
        list.assign(data, data + xcb_get_property_value_length(reply) / 4);
        return list;
    };
    const auto contains = [](const std::vector<std::uint32_t> &list, std::uint32_t atom) {
        // An atom that could not be resolved must match nothing, even if the list contains a 0.
        return atom != XCB_ATOM_NONE
               && std::find(list.begin(), list.end(), atom) != list.end();
    };

    const auto clients = property(m_root, clientList, XCB_ATOM_WINDOW);
    for (const std::uint32_t window : values(clients.get())) {
        ShareWindowInfo info;
        info.window = window;
        Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
        // The ids are copied out by values(), because the temporary reply is freed at the end of
        // this statement.
        const std::vector<std::uint32_t> state = values(property(window, stateAtom, XCB_ATOM_ATOM).get());
        // A window destroyed since the list was read has no attributes and so counts as not
        // viewable.
        info.viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE
                        && !contains(state, hidden);
        const std::vector<std::uint32_t> types = values(property(window, typeAtom, XCB_ATOM_ATOM).get());
        // A window may name several types; one match anywhere in its list is enough to set the
        // flag.
        for (const std::uint32_t type : dockTypes)
            info.dockOrDesktop = info.dockOrDesktop || contains(types, type);
        for (const std::uint32_t type : toolTypes)
            info.toolWindow = info.toolWindow || contains(types, type);
        const std::vector<std::uint32_t> pid = values(property(window, pidAtom, XCB_ATOM_CARDINAL).get());
        info.processId = pid.empty() ? 0 : pid.front();
        const std::vector<std::uint32_t> owner =
            values(property(window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW).get());
        info.owner = owner.empty() ? 0 : owner.front();
        // The UTF-8 title is preferred. When it is absent or empty, the older WM_NAME is read as
        // Latin-1, and only if its type is STRING; otherwise the title stays empty. Property data
        // has no terminating zero, so its length is passed along.
        auto title = property(window, nameAtom, utf8);
        if (title && xcb_get_property_value_length(title.get()) > 0) {
            info.title = QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(title.get())),
                                           xcb_get_property_value_length(title.get()));
        } else {
            title = property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
            if (title)
                info.title = QString::fromLatin1(
                    static_cast<const char *>(xcb_get_property_value(title.get())),
                    xcb_get_property_value_length(title.get()));
        }
        windows.push_back(info);
    }
    return windows;
}

// Resolves the link /proc/<pid>/exe to its target, giving an empty text when the link cannot be
// read; ShareWindows::List then leaves the window out.
QString CX11ShareWindowSource::ProcessPath(std::uint32_t processId)
{
    // The link is readable for the own user's processes only; nothing more is asked for.
    return QFileInfo(QStringLiteral("/proc/%1/exe").arg(processId)).symLinkTarget();
}
