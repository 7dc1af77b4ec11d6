#pragma once

// An X server of its own for a test: Xvfb on a free display (the test skips when Xvfb is not
// installed or does not start), and a connection through which the test plays the window
// manager and the other programs: it makes windows with titles, process ids and window types,
// lists them as the window manager's client list, and reads the pointer back. Header only.

#include "common/TestSupport.h"

#include <QByteArray>
#include <QColor>
#include <QPoint>
#include <QRect>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/prctl.h>

class XvfbDisplay
{
public:
    ~XvfbDisplay()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(5000))
                m_server.kill();
        }
    }

    // Starts the server with one screen of `width` x `height`; an empty text on success, else
    // why the test cannot run.
    QString Start(int width, int height)
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return QStringLiteral("Xvfb is not installed");
        // The server ends with the test program, also when that crashes.
        m_server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        // The server picks a free display itself and writes its number to standard output once
        // it listens: tests that start servers at the same time never share one.
        m_server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"),
                              QStringLiteral("-screen"), QStringLiteral("0"),
                              QStringLiteral("%1x%2x24").arg(width).arg(height),
                              QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!m_server.waitForStarted(60000))
            return QStringLiteral("Xvfb did not start");
        // A loaded machine can take many seconds to start it (it compiles its keymap first).
        QByteArray number;
        TestSupport::WaitFor(
            [&] {
                number += m_server.readAllStandardOutput();
                return number.contains('\n') || m_server.state() == QProcess::NotRunning;
            },
            60000);
        bool ok = false;
        const int display = number.trimmed().toInt(&ok);
        if (!ok) {
            const QString why = m_server.state() == QProcess::NotRunning
                                    ? QStringLiteral("ended with %1").arg(m_server.exitCode())
                                    : QStringLiteral("still running after a minute");
            return QStringLiteral("Xvfb named no display (%1): %2")
                .arg(why, QString::fromLocal8Bit(m_server.readAllStandardError().right(600)));
        }
        m_name = QStringLiteral(":%1").arg(display).toLatin1();
        for (int attempt = 0; attempt < 50 && !m_connection; ++attempt) {
            xcb_connection_t *connection = xcb_connect(m_name.constData(), nullptr);
            if (!xcb_connection_has_error(connection)) {
                m_connection = connection;
                break;
            }
            xcb_disconnect(connection);
            TestSupport::WaitFor([] { return false; }, 100);
        }
        if (!m_connection)
            return QStringLiteral("Xvfb does not answer");
        m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        return {};
    }

    const QByteArray &Name() const { return m_name; }
    qint64 ProcessId() const { return m_server.processId(); }
    // The test's own connection to the server, open once Start succeeded.
    xcb_connection_t *Connection() const { return m_connection; }
    xcb_window_t Root() const { return m_screen->root; }

    struct WindowLook
    {
        int x = 0;
        int y = 0;
        int width = 100;
        int height = 100;
        QColor colour = Qt::white;
        QByteArray title;
        std::uint32_t pid = 0;
        const char *type = nullptr;     // e.g. "_NET_WM_WINDOW_TYPE_DOCK"
        bool overrideRedirect = false;
    };

    // Makes and maps a window; it is listed once ListClients is called.
    xcb_window_t CreateWindow(const WindowLook &look)
    {
        const xcb_window_t window = xcb_generate_id(m_connection);
        const std::uint32_t pixel = std::uint32_t(look.colour.red()) << 16
                                    | std::uint32_t(look.colour.green()) << 8
                                    | std::uint32_t(look.colour.blue());
        const std::uint32_t values[] = {pixel, look.overrideRedirect ? 1u : 0u};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, Root(),
                          std::int16_t(look.x), std::int16_t(look.y),
                          std::uint16_t(look.width), std::uint16_t(look.height), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        if (!look.title.isEmpty())
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, Atom("_NET_WM_NAME"),
                                Atom("UTF8_STRING"), 8, std::uint32_t(look.title.size()),
                                look.title.constData());
        if (look.pid)
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, Atom("_NET_WM_PID"),
                                XCB_ATOM_CARDINAL, 32, 1, &look.pid);
        if (look.type) {
            const xcb_atom_t type = Atom(look.type);
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window,
                                Atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &type);
        }
        xcb_map_window(m_connection, window);
        m_clients.push_back(window);
        Sync();
        return window;
    }

    // Sets the window manager's client list to every window made so far.
    void ListClients()
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, Root(), Atom("_NET_CLIENT_LIST"),
                            XCB_ATOM_WINDOW, 32, std::uint32_t(m_clients.size()),
                            m_clients.data());
        Sync();
    }

    // Plays the desktop's notification area: an unmapped window owns the tray selection of
    // screen 0, so that programs find a tray to put their icons in (nothing is drawn).
    void ClaimTray()
    {
        const xcb_window_t tray = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, tray, Root(), 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual, 0, nullptr);
        xcb_set_selection_owner(m_connection, tray, Atom("_NET_SYSTEM_TRAY_S0"),
                                XCB_CURRENT_TIME);
        Sync();
    }

    QPoint Pointer()
    {
        xcb_query_pointer_reply_t *reply = xcb_query_pointer_reply(
            m_connection, xcb_query_pointer(m_connection, Root()), nullptr);
        const QPoint point = reply ? QPoint(reply->root_x, reply->root_y) : QPoint(-1, -1);
        std::free(reply);
        return point;
    }

    // Whether a client of the display owns the selection (a window manager owns WM_S0, a
    // compositing manager _NET_WM_CM_S0).
    bool SelectionOwned(const char *selection)
    {
        xcb_get_selection_owner_reply_t *reply = xcb_get_selection_owner_reply(
            m_connection, xcb_get_selection_owner(m_connection, Atom(selection)), nullptr);
        const bool owned = reply && reply->owner != XCB_NONE;
        std::free(reply);
        return owned;
    }

    // Waits until a window manager has taken the screen and frames the windows shown from then
    // on. It owns the screen a moment before it handles the windows that ask to be shown, and a
    // window that asks in that moment is never framed nor shown (openbox left most windows
    // mapped right after it took its selection so). So a small window of our own is mapped and
    // watched until a frame holds it, asked again while the asks go unanswered (each wait
    // longer, for a loaded machine); it goes again either way. False when none was framed.
    bool WaitWindowManager()
    {
        if (!TestSupport::WaitFor([&] { return SelectionOwned("WM_S0"); }, 20000))
            return false;
        for (int ms = 250; ms <= 8000; ms *= 2) {
            const xcb_window_t probe = xcb_generate_id(m_connection);
            xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, probe, Root(), 0, 0, 8, 8, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual, 0, nullptr);
            xcb_map_window(m_connection, probe);
            Sync();
            const bool framed =
                TestSupport::WaitFor([&] { return Framed(probe); }, ms);
            xcb_destroy_window(m_connection, probe);
            Sync();
            if (framed)
                return true;
        }
        return false;
    }

    // Whether a window manager's frame holds the window (its parent is no longer the root).
    bool Framed(xcb_window_t window)
    {
        xcb_query_tree_reply_t *tree =
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr);
        const bool framed = tree && tree->parent != Root();
        std::free(tree);
        return framed;
    }

    // The colour depth of the topmost shown window that covers exactly `rect` of the screen
    // (32 for a window with an alpha channel, 24 for an opaque one; the client's, not its
    // frame's); 0 when none does.
    int WindowDepthAt(const QRect &rect) { return DepthAt(Root(), rect); }

    void Sync()
    {
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection),
                                            nullptr));
    }

private:
    int DepthAt(xcb_window_t parent, const QRect &rect)
    {
        xcb_query_tree_reply_t *tree =
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, parent), nullptr);
        if (!tree)
            return 0;
        const xcb_window_t *children = xcb_query_tree_children(tree);
        const std::vector<xcb_window_t> windows(children,
                                                children + xcb_query_tree_children_length(tree));
        std::free(tree);
        // Children come bottom first: look at the topmost first.
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
                m_connection, xcb_get_window_attributes(m_connection, *it), nullptr);
            const bool shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            xcb_get_geometry_reply_t *geometry =
                shown ? xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, *it),
                                               nullptr)
                      : nullptr;
            xcb_translate_coordinates_reply_t *origin =
                geometry ? xcb_translate_coordinates_reply(
                               m_connection,
                               xcb_translate_coordinates(m_connection, *it, Root(), 0, 0), nullptr)
                         : nullptr;
            int depth = 0;
            if (origin) {
                const QRect covered(origin->dst_x, origin->dst_y, geometry->width,
                                    geometry->height);
                // The innermost window of that size: a window manager's frame may match
                // its client's.
                if (covered.contains(rect))
                    depth = DepthAt(*it, rect);
                if (depth == 0 && covered == rect)
                    depth = geometry->depth;
            }
            std::free(origin);
            std::free(geometry);
            if (depth > 0)
                return depth;
        }
        return 0;
    }

    xcb_atom_t Atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, std::uint16_t(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    QProcess m_server;
    QByteArray m_name;
    xcb_connection_t *m_connection = nullptr;
    xcb_screen_t *m_screen = nullptr;
    std::vector<xcb_window_t> m_clients;
};
