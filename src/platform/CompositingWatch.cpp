/*
 * Keeps one object under the application that knows whether the compositing selection has an
 * owner. The first call to Instance() makes it: the constructor interns the selection's atom,
 * subscribes to XFixes events and then asks the server for the starting state. From then on
 * nativeEventFilter() updates m_bOwned as events pass through Qt's event loop, and Owned() just
 * returns it. Where the subscription was not possible, m_firstEvent stays 0 and Owned() asks the
 * server at each call.
 */
#include "platform/CompositingWatch.h"

#include "platform/QtXcbConnection.h"

#include <QByteArray>
#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>

namespace {

constexpr char kName[] = "qv-compositing-watch";

// The screen number of the display the program shows on ("host:display.screen").
int ScreenNumber()
{
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype colon = display.lastIndexOf(':');
    // Searched from the colon on, so that dots in the host's name do not count: "my.host:0" gives
    // 0, ":1.2" gives 2. An unset DISPLAY gives 0 too.
    const qsizetype dot = display.indexOf('.', colon < 0 ? 0 : colon);
    return dot < 0 ? 0 : display.mid(dot + 1).toInt();
}

xcb_window_t RootWindow(xcb_connection_t *connection, int screen)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; it.rem > 0; xcb_screen_next(&it), ++i) {
        // The roots come in screen order; a number past the last one yields XCB_WINDOW_NONE, and
        // the constructor then does not subscribe.
        if (i == screen)
            return it.data->root;
    }
    return XCB_WINDOW_NONE;
}

} // namespace

CCompositingWatch *CCompositingWatch::Instance()
{
    xcb_connection_t *connection = QtXcbConnection();
    if (!connection)
        return nullptr;
    // Found by its name: the layer's classes have no meta-objects of their own (the layer is
    // linked into the loopback library too).
    if (auto *watch = dynamic_cast<CCompositingWatch *>(
            qGuiApp->findChild<QObject *>(QLatin1String(kName), Qt::FindDirectChildrenOnly)))
        return watch;
    return new CCompositingWatch(qGuiApp, connection, ScreenNumber());   // owned by the application
}

CCompositingWatch::CCompositingWatch(QObject *application, xcb_connection_t *connection,
                                     int screen)
    : QObject(application), m_connection(connection)
{
    setObjectName(QLatin1String(kName));
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    // The 0 makes the server create the atom if nobody has named it yet, so a manager that starts
    // later is recognised by the same atom.
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()),
        nullptr);
    m_selection = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(atom);
    if (m_selection == XCB_ATOM_NONE)
        return;

    const xcb_query_extension_reply_t *xfixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
    const xcb_window_t root = RootWindow(connection, screen);
    if (xfixes && xfixes->present && root != XCB_WINDOW_NONE) {
        // XFixes wants the client's version before its other requests, and selection events exist
        // from version 1 on.
        xcb_xfixes_query_version_reply_t *version = xcb_xfixes_query_version_reply(
            connection,
            xcb_xfixes_query_version(connection, XCB_XFIXES_MAJOR_VERSION,
                                     XCB_XFIXES_MINOR_VERSION),
            nullptr);
        if (version && version->major_version >= 1) {
            // Watched before the owner is asked: no change after the answer goes unseen.
            xcb_xfixes_select_selection_input(
                connection, root, m_selection,
                XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                    | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                    | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
            // Set only once the events are asked for: a nonzero value tells Owned() that m_bOwned
            // is kept up to date.
            m_firstEvent = xfixes->first_event;
            qGuiApp->installNativeEventFilter(this);
        }
        std::free(version);
    }
    m_bOwned = AskServer();
}

bool CCompositingWatch::AskServer() const
{
    xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_selection), nullptr);
    const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return owned;
}

bool CCompositingWatch::Owned() const
{
    if (m_selection == XCB_ATOM_NONE)
        return false;
    return m_firstEvent != 0 ? m_bOwned : AskServer();
}

bool CCompositingWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (m_firstEvent == 0 || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit only marks events sent by another client, so it is masked off before the type is
    // compared.
    if ((event->response_type & 0x7f) != m_firstEvent + XCB_XFIXES_SELECTION_NOTIFY)
        return false;
    const auto *notify = static_cast<const xcb_xfixes_selection_notify_event_t *>(message);
    // The two other subtypes, window destroyed and client closed, both mean that the owner is
    // gone, so they clear the flag.
    if (notify->selection == m_selection)
        m_bOwned = notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER
            && notify->owner != XCB_WINDOW_NONE;
    // Qt's own watch of the selection sees the event too.
    return false;
}
