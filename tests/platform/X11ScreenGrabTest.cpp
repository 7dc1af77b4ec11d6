#include "platform/X11ScreenGrab.h"

#include "platform/SharedMemory.h"
#include "support/XvfbDisplay.h"

#include <QRect>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// The DISPLAY of a test's own X server while the guard lives.
class DisplayGuard
{
public:
    explicit DisplayGuard(const QByteArray &name) : m_old(qgetenv("DISPLAY"))
    {
        qputenv("DISPLAY", name);
    }
    ~DisplayGuard()
    {
        if (m_old.isEmpty())
            qunsetenv("DISPLAY");
        else
            qputenv("DISPLAY", m_old);
    }

private:
    QByteArray m_old;
};

std::uint32_t Pixel(const std::uint8_t *pixels, const QRect &area, int x, int y)
{
    std::uint32_t value = 0;
    std::memcpy(&value, pixels + (std::size_t(y) * area.width() + x) * 4, 4);
    return value & 0xFFFFFF;
}

} // namespace

TEST(X11ScreenGrabTest, ReadsTheScreenThroughSharedMemoryAndRefusesAreasOffIt)
{
    XvfbDisplay display;
    if (const QString why = display.Start(320, 240); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    XvfbDisplay::WindowLook square;
    square.x = 40;
    square.y = 30;
    square.width = 50;
    square.height = 40;
    square.colour = Qt::red;
    square.overrideRedirect = true;
    display.CreateWindow(square);

    DisplayGuard guard(display.Name());
    CX11ScreenGrab grab;
    ASSERT_TRUE(grab.IsOpen());
    EXPECT_EQ(grab.Screen(), QRect(0, 0, 320, 240));
    EXPECT_TRUE(grab.UsesSharedMemory());

    // The square's corner at (10, 10) of an area that starts at (30, 20); the same area again
    // reuses the segment, another size makes a new one, and both read the same pixels. The
    // same pixels come into memory of the caller's, which the server writes itself.
    const auto expectSquare = [](const std::uint8_t *pixels, const QRect &area) {
        EXPECT_EQ(Pixel(pixels, area, 10, 10), 0xFF0000u);
        EXPECT_EQ(Pixel(pixels, area, 59, 49), 0xFF0000u);
        EXPECT_NE(Pixel(pixels, area, 9, 9), 0xFF0000u);
        EXPECT_NE(Pixel(pixels, area, 60, 50), 0xFF0000u);
    };
    CSharedMemory memory(100 * 80 * 4);
    ASSERT_TRUE(memory.IsValid());
    const QRect areas[] = {QRect(30, 20, 100, 80), QRect(30, 20, 100, 80), QRect(30, 20, 64, 64)};
    for (const QRect &area : areas) {
        SCOPED_TRACE(area.width());
        const std::uint8_t *pixels = grab.Grab(area);
        ASSERT_NE(pixels, nullptr);
        expectSquare(pixels, area);
        std::memset(memory.Data(), 0, memory.Size());
        ASSERT_TRUE(grab.GrabInto(area, memory));
        expectSquare(memory.Data(), area);
    }
    EXPECT_TRUE(grab.UsesSharedMemory());

    for (const QRect &outside : {QRect(300, 200, 40, 40), QRect(-1, 0, 10, 10), QRect()}) {
        EXPECT_EQ(grab.Grab(outside), nullptr);
        EXPECT_FALSE(grab.GrabInto(outside, memory));
    }
    // More pixels than the memory holds.
    EXPECT_FALSE(grab.GrabInto(QRect(0, 0, 101, 80), memory));
}

TEST(X11ScreenGrabTest, WithoutADisplayNothingOpensAndNothingIsRead)
{
    DisplayGuard guard{QByteArray()};
    qunsetenv("DISPLAY");
    CX11ScreenGrab grab;
    EXPECT_FALSE(grab.IsOpen());
    EXPECT_EQ(grab.Grab(QRect(0, 0, 10, 10)), nullptr);
    EXPECT_EQ(grab.Pointer(), QPoint());
}
