/*
 * Plays one H.264 packet sequence in many rectangles of one X window. Open connects to the X
 * server and gives each place a Stream with its own decoder and a pixel buffer that both processes
 * map; it has to succeed before Run. On each turn Run hands the same packet to every stream
 * through Show, which decodes it, converts the picture into the shared buffer and queues a request
 * to draw it. The server reads that buffer later, so a turn ends by waiting for a reply before the
 * buffers are written again.
 */
#include "ReferencePlayer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

#include <libyuv/convert_argb.h>
#include <libyuv/scale.h>

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

struct ReferencePlayer::Display
{
    ~Display()
    {
        if (connection)
            xcb_disconnect(connection);
    }

    xcb_connection_t *connection = nullptr;
    xcb_window_t window = 0;
    xcb_gcontext_t gc = 0;
    uint8_t depth = 0;
};

// What one place owns. The free functions accept null, so a Stream that Open abandons halfway can
// be destroyed as it is.
struct ReferencePlayer::Stream
{
    ~Stream()
    {
        sws_freeContext(scale);
        avcodec_free_context(&decoder);
        av_frame_free(&frame);
        av_packet_free(&packet);
        if (pixels)
            shmdt(pixels);
    }

    QRect place;
    AVCodecContext *decoder = nullptr;
    AVFrame *frame = nullptr;
    AVPacket *packet = nullptr;
    SwsContext *scale = nullptr;
    std::vector<uint8_t> planes;        // the lean player's scaled I420 picture
    // The server's name for the shared memory, valid on this connection only; pixels is this
    // process's own mapping of the same memory.
    xcb_shm_seg_t segment = 0;
    uint8_t *pixels = nullptr;          // the place's BGRA pixels, shared with the server
};

ReferencePlayer::ReferencePlayer(Kind kind, std::vector<QRect> places)
    : m_kind(kind), m_places(std::move(places))
{
}

ReferencePlayer::~ReferencePlayer()
{
    // Detaches this process's mappings first; the server's attachments end when the connection is
    // closed with m_display. The destructor is defined here because Display and Stream are
    // complete types only in this file.
    m_streams.clear();
}

bool ReferencePlayer::Open()
{
    m_display = std::make_unique<Display>();
    Display &d = *m_display;
    int screenNumber = 0;
    d.connection = xcb_connect(nullptr, &screenNumber);
    if (!d.connection || xcb_connection_has_error(d.connection)) {
        std::fprintf(stderr, "mediabench: no X display\n");
        return false;
    }
    const xcb_setup_t *setup = xcb_get_setup(d.connection);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    // The roots iterator starts at screen 0, so it is stepped on to the screen that the display
    // name chose.
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    const xcb_screen_t *screen = it.data;
    xcb_shm_query_version_reply_t *shm =
        xcb_shm_query_version_reply(d.connection, xcb_shm_query_version(d.connection), nullptr);
    if (!shm) {
        std::fprintf(stderr, "mediabench: the X server has no shared-memory extension\n");
        return false;
    }
    std::free(shm);
    // A put request has to name the depth of the window it draws into, and the window takes its
    // depth from the root.
    d.depth = screen->root_depth;
    d.window = xcb_generate_id(d.connection);
    // The server fills the window with this colour, so whatever no place covers stays black.
    const uint32_t values[] = {screen->black_pixel};
    xcb_create_window(d.connection, XCB_COPY_FROM_PARENT, d.window, screen->root, 0, 0,
                      screen->width_in_pixels, screen->height_in_pixels, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL,
                      values);
    xcb_map_window(d.connection, d.window);
    d.gc = xcb_generate_id(d.connection);
    xcb_create_gc(d.connection, d.gc, d.window, 0, nullptr);

    const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    if (!codec)
        return false;
    for (const QRect &place : m_places) {
        auto stream = std::make_unique<Stream>();
        stream->place = place;
        stream->decoder = avcodec_alloc_context3(codec);
        stream->frame = av_frame_alloc();
        stream->packet = av_packet_alloc();
        if (!stream->decoder || !stream->frame || !stream->packet)
            return false;
        // Has to be set before avcodec_open2. One thread keeps the decoding on the thread that
        // calls Show.
        stream->decoder->thread_count = 1;
        if (avcodec_open2(stream->decoder, codec, nullptr) < 0)
            return false;
        // Four bytes a pixel without row padding: a 480x270 place takes 518400 bytes.
        const int id = shmget(IPC_PRIVATE, std::size_t(place.width()) * place.height() * 4,
                              IPC_CREAT | 0600);
        if (id < 0)
            return false;
        void *pixels = shmat(id, nullptr, 0);
        // shmat reports failure as -1, not null. Nothing is attached yet, so the segment is
        // removed here or it would outlive the process.
        if (pixels == reinterpret_cast<void *>(-1)) {
            shmctl(id, IPC_RMID, nullptr);
            return false;
        }
        stream->pixels = static_cast<uint8_t *>(pixels);
        stream->segment = xcb_generate_id(d.connection);
        // The check waits for the server's answer, so the segment is marked for removal only after
        // the server has attached it by its id or refused.
        xcb_generic_error_t *error = xcb_request_check(
            d.connection, xcb_shm_attach_checked(d.connection, stream->segment, uint32_t(id), 0));
        // Gone with the last of the two attachments.
        shmctl(id, IPC_RMID, nullptr);
        if (error) {
            std::free(error);
            std::fprintf(stderr, "mediabench: the X server cannot attach shared memory\n");
            return false;
        }
        m_streams.push_back(std::move(stream));
    }
    xcb_flush(d.connection);
    return true;
}

// Returns true if the packet gave at least one picture. The result of sending is not looked at: a
// packet the decoder refuses shows itself by no picture coming out.
bool ReferencePlayer::Show(Stream &s, const QByteArray &bytes)
{
    // The bytes are copied because the decoder may read a little past the end of its input, and
    // av_new_packet allocates the padding for that.
    if (av_new_packet(s.packet, int(bytes.size())) < 0)
        return false;
    std::memcpy(s.packet->data, bytes.constData(), std::size_t(bytes.size()));
    avcodec_send_packet(s.decoder, s.packet);
    av_packet_unref(s.packet);
    bool shown = false;
    const int w = s.place.width();
    const int h = s.place.height();
    while (avcodec_receive_frame(s.decoder, s.frame) == 0) {
        const AVFrame &f = *s.frame;
        if (m_kind == Plain) {
            // Returns the same context while sizes and format stay the same, so it is built anew
            // only when the stream's picture changes.
            s.scale = sws_getCachedContext(s.scale, f.width, f.height, AVPixelFormat(f.format), w,
                                           h, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr,
                                           nullptr);
            uint8_t *target[1] = {s.pixels};
            const int stride[1] = {w * 4};
            sws_scale(s.scale, f.data, f.linesize, 0, f.height, target, stride);
        } else if (f.width == w && f.height == h) {
            // libyuv names ARGB by the little-endian word, so the bytes lie in memory as B, G, R,
            // A, the same as the plain player's BGRA.
            libyuv::I420ToARGB(f.data[0], f.linesize[0], f.data[1], f.linesize[1], f.data[2],
                               f.linesize[2], s.pixels, w * 4, w, h);
        } else {
            // Chroma has half the size, rounded up so that an odd last column or row keeps its
            // sample: a width of 481 gives 241.
            const int cw = (w + 1) / 2;
            const int ch = (h + 1) / 2;
            // Y, U and V lie one after another: 480x270 needs 129600 + 2 * 32400 = 194400 bytes.
            // The size is the same every time, so only the first call allocates.
            s.planes.resize(std::size_t(w) * h + 2 * std::size_t(cw) * ch);
            uint8_t *y = s.planes.data();
            uint8_t *u = y + std::size_t(w) * h;
            uint8_t *v = u + std::size_t(cw) * ch;
            libyuv::I420Scale(f.data[0], f.linesize[0], f.data[1], f.linesize[1], f.data[2],
                              f.linesize[2], f.width, f.height, y, w, u, cw, v, cw, w, h,
                              libyuv::kFilterBilinear);
            libyuv::I420ToARGB(y, w, u, cw, v, cw, s.pixels, w * 4, w, h);
        }
        av_frame_unref(s.frame);
        // Only queues the request, and the zero before the segment asks for no completion event;
        // the wait in Run stands in for it.
        xcb_shm_put_image(m_display->connection, m_display->window, m_display->gc, uint16_t(w),
                          uint16_t(h), 0, 0, uint16_t(w), uint16_t(h), int16_t(s.place.x()),
                          int16_t(s.place.y()), m_display->depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
                          s.segment, 0);
        shown = true;
    }
    return shown;
}

bool ReferencePlayer::Run(const std::vector<QByteArray> &packets, int frameRate,
                          const std::atomic<bool> &stop)
{
    using Clock = std::chrono::steady_clock;
    // Either would end in a division by zero below.
    if (packets.empty() || frameRate <= 0)
        return false;
    const auto start = Clock::now();
    for (int64_t n = 0; !stop.load(); ++n) {
        // Each turn is timed from the start, not from the turn before, so delays do not add up: at
        // 30 a second turn 31 is due at 1033333 microseconds. A late turn begins at once.
        std::this_thread::sleep_until(start + std::chrono::microseconds(n * 1000000 / frameRate));
        // Wraps to the first packet, whose key picture lets the decoders go on without the
        // pictures before it: with 60 packets, turn 60 shows packet 0.
        const QByteArray &packet = packets[std::size_t(n) % packets.size()];
        for (const std::unique_ptr<Stream> &stream : m_streams) {
            if (!Show(*stream, packet))
                return false;
            // Counts one per place and turn, so 16 places add 16 a turn. It is atomic because
            // Shown may be called from another thread meanwhile.
            m_shown.fetch_add(1);
        }
        // The server has taken every picture before the next turn writes them again.
        std::free(xcb_get_input_focus_reply(m_display->connection,
                                            xcb_get_input_focus(m_display->connection), nullptr));
    }
    return true;
}
