/*
 * Drives the framing, field and media layers of the wire format with good input and with broken
 * input. The first suite feeds byte streams to a FrameReader and compares the number of frames cut
 * and the final result. The second writes fields with a Writer and reads them back in the same
 * order. The third passes encoded headers and data to DecodeMedia, which must refuse combinations
 * outside the rules of each kind.
 */
#include "LoopbackWire.h"

#include <gtest/gtest.h>

using namespace LoopbackWire;

namespace {

// Builds the six bytes in front of a payload by hand, so a case can state a length that does not
// match what follows.
QByteArray Header(uint32_t length, uint16_t type)
{
    Writer w;
    w.U32(length);
    w.U16(type);
    return w.Data();
}

struct StreamCase
{
    const char *name;
    QByteArray bytes;
    int frames;             // whole frames before the verdict
    FrameReader::Result end;
};

class FrameReaderTest : public ::testing::TestWithParam<StreamCase>
{
};

TEST_P(FrameReaderTest, CutsFramesAndRejectsBadLengths)
{
    const StreamCase &c = GetParam();
    // Fed whole and fed byte by byte, the stream gives the same frames and the same verdict.
    for (bool bytewise : {false, true}) {
        FrameReader reader;
        Frame frame;
        int frames = 0;
        // An empty stream has no byte to loop over when fed bytewise, so this starting value is
        // the verdict its case expects.
        FrameReader::Result result = FrameReader::NeedMore;
        if (bytewise) {
            for (char byte : c.bytes) {
                reader.Feed(&byte, 1);
                while ((result = reader.Next(frame)) == FrameReader::Got)
                    ++frames;
                if (result == FrameReader::Error)
                    break;
            }
        } else {
            reader.Feed(c.bytes.constData(), std::size_t(c.bytes.size()));
            // Next gives one frame a call and a whole stream comes in one feed, so a single call
            // would count 1 for "two frames" instead of 2.
            while ((result = reader.Next(frame)) == FrameReader::Got)
                ++frames;
        }
        EXPECT_EQ(frames, c.frames) << c.name << (bytewise ? " bytewise" : "");
        EXPECT_EQ(result, c.end) << c.name << (bytewise ? " bytewise" : "");
        if (result == FrameReader::Error) {
            EXPECT_EQ(reader.Next(frame), FrameReader::Error) << "a failed stream stays failed";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, FrameReaderTest,
    ::testing::Values(
        StreamCase{"empty", {}, 0, FrameReader::NeedMore},
        StreamCase{"two frames", Encode(Ping, {}) + Encode(Media, "abc"), 2, FrameReader::NeedMore},
        StreamCase{"half a header", Header(2, Ping).left(3), 0, FrameReader::NeedMore},
        StreamCase{"truncated payload", Encode(Media, QByteArray(100, 'x')).left(50), 0,
                   FrameReader::NeedMore},
        StreamCase{"length zero", Header(0, Ping), 0, FrameReader::Error},
        StreamCase{"length one", Encode(Ping, {}) + Header(1, Ping), 1, FrameReader::Error},
        StreamCase{"one past the maximum", Header(kMaxFrameLength + 1, Media), 0,
                   FrameReader::Error},
        StreamCase{"all ones", QByteArray(8, '\xff'), 0, FrameReader::Error}),
    [](const auto &info) {
        std::string name = info.param.name;
        // GoogleTest does not take spaces in a parameter name, so "two frames" becomes two_frames;
        // names must stay distinct after this.
        for (char &ch : name)
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST(LoopbackWireReader, ChecksEveryFieldAgainstWhatArrived)
{
    Writer w;
    w.U16(7);
    w.Text(QStringLiteral("Zoë"));
    w.Bytes(QByteArray(3, 'a'));
    const QByteArray good = w.Data();
    {
        Reader r(good);
        EXPECT_EQ(r.U16(), 7);
        EXPECT_EQ(r.Text(), QStringLiteral("Zoë"));
        EXPECT_EQ(r.Bytes(), QByteArray(3, 'a'));
        EXPECT_TRUE(r.Done());
    }
    // Every shorter payload fails, and no read runs past it.
    for (qsizetype size = 0; size < good.size(); ++size) {
        const QByteArray cut = good.left(size);
        Reader r(cut);
        // Results are ignored here: with 0 or 1 bytes U16 already fails, and the checks after the
        // last read show that later reads do not clear the failure.
        r.U16();
        r.Text();
        r.Bytes();
        EXPECT_TRUE(r.Failed()) << size;
        EXPECT_FALSE(r.Done()) << size;
    }
    // Bytes left over are not done; a byte string above its bound fails.
    {
        const QByteArray longer = good + "x";
        Reader r(longer);
        r.U16();
        r.Text();
        r.Bytes();
        // Failed and Done are separate answers: the reads fit, yet one byte remains, so a caller
        // that needs an exact payload has to ask Done.
        EXPECT_FALSE(r.Failed());
        EXPECT_FALSE(r.Done());
    }
    {
        Reader r(good);
        r.U16();
        r.Text();
        EXPECT_TRUE(r.Bytes(2).isEmpty());
        EXPECT_TRUE(r.Failed());
    }
    // A length field larger than the frame fails without reading.
    Writer huge;
    // Taken as a signed 32-bit number this length is -16, which would slip through a plain
    // comparison with the three bytes left.
    huge.U32(0xFFFFFFF0u);
    const QByteArray hugeBytes = huge.Data() + "abc";
    Reader r(hugeBytes);
    EXPECT_TRUE(r.Bytes().isEmpty());
    EXPECT_TRUE(r.Failed());
}

TEST(LoopbackWireMedia, RejectsFramesThatCannotBeDecoded)
{
    MediaHeader header;
    header.mediaId = 8;
    header.width = 640;
    header.height = 360;
    MediaHeader out;
    QByteArray data;
    EXPECT_TRUE(DecodeMedia(EncodeMedia(header, "h264"), out, data));
    EXPECT_EQ(out.width, 640);
    EXPECT_EQ(data, QByteArray("h264"));

    struct Bad
    {
        const char *name;
        MediaHeader header;
        QByteArray data;
    };
    MediaHeader noId = header;
    noId.mediaId = 0;
    MediaHeader odd = header;
    odd.width = 641;
    MediaHeader huge = header;
    huge.height = 8192;
    MediaHeader kind = header;
    kind.kind = 9;
    // For sound the size fields are reused: width is the rate in tens of hertz, so 1600 is 16000
    // Hz, and height is the channel count. "abcd" holds two 16-bit samples, while the three bytes
    // of "abc" below split one.
    MediaHeader pcm;
    pcm.mediaId = 8;
    pcm.kind = MediaPcm;
    pcm.width = 1600;
    pcm.height = 1;
    EXPECT_TRUE(DecodeMedia(EncodeMedia(pcm, "abcd"), out, data));
    MediaHeader pcmRate = pcm;
    pcmRate.width = 100;
    MediaHeader pcmChannels = pcm;
    pcmChannels.height = 3;
    // A voice frame: the sequence number and a packet of at most the longest Opus packet.
    MediaHeader opus;
    opus.mediaId = 8;
    opus.kind = MediaOpus;
    opus.width = 1600;
    opus.height = 1;
    // The size is given because the second byte is zero, where a plain C string would end. The
    // packet is exactly at its limit, so one more 'p' in the list below crosses it.
    const QByteArray longest = QByteArray("\x07\x00", 2) + QByteArray(kMaxOpusPacket, 'p');
    EXPECT_TRUE(DecodeMedia(EncodeMedia(opus, longest), out, data));
    EXPECT_EQ(data, longest);
    MediaHeader opusRate = opus;
    opusRate.width = 4800;
    MediaHeader opusStereo = opus;
    opusStereo.height = 2;
    // A screen picture may have an odd size; a view request is three bytes with no size.
    MediaHeader screen = odd;
    screen.kind = MediaScreen;
    EXPECT_TRUE(DecodeMedia(EncodeMedia(screen, "png"), out, data));
    MediaHeader screenHuge = huge;
    screenHuge.kind = MediaScreen;
    MediaHeader view;
    view.mediaId = 8;
    view.kind = MediaScreenView;
    EXPECT_TRUE(DecodeMedia(EncodeMedia(view, QByteArray("\x10\x00\x01", 3)), out, data));
    MediaHeader viewSized = view;
    viewSized.width = 2;
    // A remote-control message: the sharer's id and the 12 bytes of an input message.
    MediaHeader control;
    control.mediaId = 8;
    control.kind = MediaScreenControl;
    // The 24 hex digits give 12 bytes, 14 with the id, and the list below tries 13 and 15.
    const QByteArray message = QByteArray("\x10\x00", 2) + QByteArray::fromHex("020200022c010000c8000000");
    EXPECT_TRUE(DecodeMedia(EncodeMedia(control, message), out, data));
    MediaHeader controlSized = control;
    controlSized.height = 1;
    QByteArray notInput = message;
    // Index 2 is the first byte behind the id; turning it from 2 to 3 keeps the length right, so
    // the refusal comes from the content.
    notInput[2] = 3;
    for (const Bad &bad : {Bad{"no id", noId, "x"}, Bad{"odd width", odd, "x"},
                           Bad{"too high", huge, "x"}, Bad{"unknown kind", kind, "x"},
                           Bad{"odd PCM bytes", pcm, "abc"}, Bad{"PCM rate", pcmRate, "abcd"},
                           Bad{"PCM channels", pcmChannels, "abcd"}, Bad{"no data", header, {}},
                           Bad{"voice without a packet", opus, QByteArray("\x07\x00", 2)},
                           Bad{"voice packet too long", opus, longest + 'p'},
                           Bad{"voice at another rate", opusRate, "\x07\x00p"},
                           Bad{"voice in stereo", opusStereo, "\x07\x00p"},
                           Bad{"screen too high", screenHuge, "png"},
                           Bad{"view with a size", viewSized, QByteArray("\x10\x00\x01", 3)},
                           Bad{"view too long", view, QByteArray("\x10\x00\x01\x00", 4)},
                           Bad{"view neither on nor off", view, QByteArray("\x10\x00\x02", 3)},
                           Bad{"control with a size", controlSized, message},
                           Bad{"control cut short", control, message.chopped(1)},
                           Bad{"control too long", control, message + 'x'},
                           Bad{"control not an input message", control, notInput}}) {
        EXPECT_FALSE(DecodeMedia(EncodeMedia(bad.header, bad.data), out, data)) << bad.name;
    }
    EXPECT_FALSE(DecodeMedia(EncodeMedia(header, "h264").chopped(1), out, data));
}

} // namespace
