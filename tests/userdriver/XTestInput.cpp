/*
 * Sends pointer, button and key events to the X server through XTest, and reads back the pointer,
 * window places and screen pixels. Open must succeed first: it sets up the connection, the root
 * window and the copy of the keyboard mapping that the other methods work from. The input methods
 * queue events with Fake and end in Flush, so on return the server has taken them, though the
 * program receiving them may not have handled them yet. A query that fails gives a null image, an
 * empty rectangle, the point (-1,-1) or a describing text.
 */
#include "XTestInput.h"

#include <xcb/xtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr unsigned kShiftLeft = 0xffe1;

// X counts left, middle, right as 1, 2, 3, unlike Qt's flag values, so a cast would not do. Other
// buttons are sent as the left one.
uint8_t ButtonNumber(Qt::MouseButton button)
{
    switch (button) {
    case Qt::RightButton:
        return 3;
    case Qt::MiddleButton:
        return 2;
    default:
        return 1;
    }
}

} // namespace

XTestInput::XTestInput() = default;

XTestInput::~XTestInput()
{
    // xcb_connect returns an object even when it fails, and that too must be disconnected; the
    // pointer is null only when Open was never called.
    if (m_connection)
        xcb_disconnect(m_connection);
}

bool XTestInput::Open(const char *display)
{
    int screenNumber = 0;
    m_connection = xcb_connect(display, &screenNumber);
    if (xcb_connection_has_error(m_connection))
        return false;
    // This reply belongs to the connection's cache and must not be freed, unlike those below.
    const xcb_query_extension_reply_t *test = xcb_get_extension_data(m_connection, &xcb_test_id);
    if (!test || !test->present)
        return false;
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    // The display string chooses the screen: ":0.1" sets screenNumber to 1, so the iterator moves
    // on once.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    m_root = screens.data->root;
    m_minKeyCode = setup->min_keycode;
    // X key codes lie between 8 and 255, so the count is at most 248 and fits the byte.
    const uint8_t count = uint8_t(setup->max_keycode - setup->min_keycode + 1);
    xcb_get_keyboard_mapping_reply_t *map = xcb_get_keyboard_mapping_reply(
        m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, count), nullptr);
    if (!map)
        return false;
    m_symbolsPerCode = map->keysyms_per_keycode;
    const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(map);
    // The symbols lie key by key, keysyms_per_keycode for each. They are copied because the reply
    // that holds them is freed next.
    m_symbols.assign(symbols, symbols + xcb_get_keyboard_mapping_keysyms_length(map));
    std::free(map);
    // Nothing on a test's desktop holds a key on purpose: a key whose release a busy machine
    // delays past the repeat delay must not repeat (a typed password would get a character
    // twice).
    const uint32_t repeatOff = XCB_AUTO_REPEAT_MODE_OFF;
    xcb_change_keyboard_control(m_connection, XCB_KB_AUTO_REPEAT_MODE, &repeatOff);
    Flush();
    return true;
}

// The time is the delay before the event, and XCB_CURRENT_TIME, being 0, means none. The server
// uses the root and coordinates for motion only.
void XTestInput::Fake(uint8_t type, uint8_t detail, int x, int y)
{
    xcb_test_fake_input(m_connection, type, detail, XCB_CURRENT_TIME, m_root, int16_t(x),
                        int16_t(y), 0);
}

void XTestInput::MoveTo(const QPoint &global)
{
    // Detail 0 makes the coordinates absolute on the root window; 1 would make them relative to
    // the pointer.
    Fake(XCB_MOTION_NOTIFY, 0, global.x(), global.y());
    Flush();
}

void XTestInput::Press(Qt::MouseButton button)
{
    Fake(XCB_BUTTON_PRESS, ButtonNumber(button));
    Flush();
}

void XTestInput::Release(Qt::MouseButton button)
{
    Fake(XCB_BUTTON_RELEASE, ButtonNumber(button));
    Flush();
}

// All four events are queued before the one Flush, so no round trip falls between the clicks and
// stretches the gap.
void XTestInput::DoubleClick(Qt::MouseButton button)
{
    for (int i = 0; i < 2; ++i) {
        Fake(XCB_BUTTON_PRESS, ButtonNumber(button));
        Fake(XCB_BUTTON_RELEASE, ButtonNumber(button));
    }
    Flush();
}

// Column 0 holds a key's plain symbol, column 1 the one with Shift. Column 0 is searched through
// first, so a key that needs no Shift wins. With 7 symbols per key and lowest code 8, a match at
// index 211 is 30 * 7 + 1: key code 38 with Shift. No key has code 0, so it can mean "not found".
uint8_t XTestInput::KeyCode(unsigned keySymbol, bool *shift) const
{
    if (m_symbolsPerCode == 0)
        return 0;
    const size_t codes = m_symbols.size() / m_symbolsPerCode;
    for (int column = 0; column < std::min<int>(2, m_symbolsPerCode); ++column) {
        for (size_t code = 0; code < codes; ++code) {
            if (m_symbols[code * m_symbolsPerCode + size_t(column)] == keySymbol) {
                *shift = column == 1;
                return uint8_t(m_minKeyCode + code);
            }
        }
    }
    return 0;
}

// Shift goes down before the key and up after it, so the key stays within it; a press needs its
// matching release. An unknown symbol returns false with nothing sent.
bool XTestInput::Key(unsigned keySymbol, bool press)
{
    bool shift = false;
    const uint8_t code = KeyCode(keySymbol, &shift);
    if (code == 0)
        return false;
    bool unused = false;
    const uint8_t shiftCode = shift ? KeyCode(kShiftLeft, &unused) : 0;
    if (press && shiftCode)
        Fake(XCB_KEY_PRESS, shiftCode);
    Fake(press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code);
    if (!press && shiftCode)
        Fake(XCB_KEY_RELEASE, shiftCode);
    Flush();
    return true;
}

QImage XTestInput::Look(const QRect &global)
{
    xcb_get_image_reply_t *reply = xcb_get_image_reply(
        m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, int16_t(global.x()),
                      int16_t(global.y()), uint16_t(global.width()), uint16_t(global.height()),
                      ~0u),
        nullptr);
    // The server refuses an area that reaches beyond the screen, and then there is no reply.
    if (!reply)
        return {};
    QImage image;
    const int bytes = xcb_get_image_data_length(reply);
    // Four bytes per pixel are assumed below, so the length is tested first: 100 by 50 needs 20000
    // bytes. Otherwise the image stays null.
    if (reply->depth >= 24 && bytes >= global.width() * global.height() * 4) {
        // This QImage only borrows the reply's memory; without the copy it would point to freed
        // data.
        image = QImage(xcb_get_image_data(reply), global.width(), global.height(),
                       global.width() * 4, QImage::Format_RGB32)
                    .copy();
    }
    std::free(reply);
    return image;
}

QPoint XTestInput::Pointer()
{
    xcb_query_pointer_reply_t *reply =
        xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr);
    const QPoint point = reply ? QPoint(reply->root_x, reply->root_y) : QPoint(-1, -1);
    std::free(reply);
    return point;
}

// The believed place is ignored, as the server knows the real one. A window's geometry is relative
// to its parent, perhaps a window manager's frame, so the origin comes from translating (0,0) to
// the root.
QRect XTestInput::WindowOnScreen(WId window, const QRect &)
{
    const auto id = xcb_window_t(window);
    xcb_get_geometry_reply_t *size =
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, id), nullptr);
    xcb_translate_coordinates_reply_t *origin = xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, id, m_root, 0, 0), nullptr);
    const QRect rect = size && origin
                           ? QRect(origin->dst_x, origin->dst_y, size->width, size->height)
                           : QRect();
    std::free(size);
    std::free(origin);
    return rect;
}

QString XTestInput::WindowState(WId window)
{
    if (window == 0)
        return QStringLiteral("no native window");
    const auto id = xcb_window_t(window);
    xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, id), nullptr);
    xcb_query_tree_reply_t *tree =
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, id), nullptr);
    QString state = QStringLiteral("unknown to the display");
    if (attributes && tree) {
        // Indexed by the protocol's map states 0 to 2; "unviewable" is a mapped window with an
        // unmapped ancestor. A window manager that adds a frame makes it the parent in place of
        // the root.
        static const char *const kMapStates[] = {"unmapped", "unviewable", "viewable"};
        state = QStringLiteral("%1, %2")
                    .arg(QLatin1String(kMapStates[std::min<int>(attributes->map_state, 2)]),
                         tree->parent == m_root ? QLatin1String("not framed")
                                                : QLatin1String("framed"));
    }
    std::free(attributes);
    std::free(tree);
    return state;
}

// xcb_flush would only send the bytes; here the reply is waited for and thrown away.
void XTestInput::Flush()
{
    // A round trip: the server has taken everything sent before it.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}
