#pragma once

#include "interfaces/BitmapInfoHeader.h"

#include <cstdint>

// The codec library (H.264 encoding of the recorded screen) and the image-conversion library
// (captured screen images to I420), as the recorder calls them. Both are loaded at run time;
// the codec library exports plain functions (originally by ordinal, here by the fixed names
// below), the image-conversion library one factory function. Their files are those of
// ModuleKind::Codec and ModuleKind::ImageConvert (ModuleExports.h).

// --- Codec library ------------------------------------------------------------------------

// Encoder kinds: the high-definition H.264 encoder is tried first, the older one second.
constexpr int ZNCODEC_H264_HD = 4;
constexpr int ZNCODEC_H264 = 3;

// Encoder settings, seven signed 32-bit fields. The recorder fills them with 0, the frame
// rate, 60, 98, 80, the bit rate and 7; the library reads the frame rate, the bit rate and the
// key-frame interval, and keeps the others for its own use.
#pragma pack(push, 1)
struct ST_ENCODER_PARAMS
{
    std::int32_t nParam0;
    std::int32_t nFrameRate;    // frames per second
    std::int32_t nKeyInterval;  // frames between key frames
    std::int32_t nParam3;
    std::int32_t nParam4;
    std::int32_t nBitRate;      // bits per second
    std::int32_t nParam6;
};
#pragma pack(pop)
static_assert(sizeof(ST_ENCODER_PARAMS) == 28);
static_assert(offsetof(ST_ENCODER_PARAMS, nFrameRate) == 4);
static_assert(offsetof(ST_ENCODER_PARAMS, nBitRate) == 20);

// One call of the encoder; lives only inside the process. The input is one I420 picture of the
// size the encoder was created for (nInputSize must match it); a null input asks the encoder
// for the frames it still holds (call until nOutputLength comes back 0). The encoder writes at
// most nOutputCapacity bytes of H.264 (Annex B) to pOutput and sets nOutputLength.
struct ST_ENCODE_FRAME
{
    const std::uint8_t *pInput;
    std::uint32_t nInputSize;
    std::uint8_t *pOutput;
    std::uint32_t nOutputLength;
    std::uint32_t nOutputCapacity;
};

using ZNCodecHandle = void *;

extern "C" {
// Returns an encoder, or null when the input format or the settings are not accepted.
using PFN_ZNCodec_CreateEncoder = ZNCodecHandle (*)(int codecType,
                                                     const BITMAPINFOHEADER *input,
                                                     const ST_ENCODER_PARAMS *params,
                                                     int reserved);
// Non-zero on success; nOutputLength may be 0 when the encoder has nothing to give yet.
using PFN_ZNCodec_Encode = int (*)(ZNCodecHandle encoder, ST_ENCODE_FRAME *frame);
// Destroys the encoder and clears the handle; a null handle is harmless.
using PFN_ZNCodec_DestroyEncoder = void (*)(ZNCodecHandle *encoder);
}

// Exported names (ordinals 5, 7 and 8 of the original library).
inline constexpr const char kZNCodecCreateEncoder[] = "ZNCodec_CreateEncoder";
inline constexpr const char kZNCodecEncode[] = "ZNCodec_Encode";
inline constexpr const char kZNCodecDestroyEncoder[] = "ZNCodec_DestroyEncoder";

// --- Image-conversion library -----------------------------------------------------------

// Converts uncompressed 24- or 32-bit pictures (BI_RGB, either row order) to I420 of a target
// size. Operations in this order; the object is released with Release, never deleted.
class ISuperImageConvert
{
public:
    // Prepares the conversion; 1 on success, 0 when the formats are not supported.
    virtual int Init(BITMAPINFOHEADER source, int targetWidth, int targetHeight,
                     int reserved) = 0;
    // One picture in the source format; returns the I420 picture (owned by the converter,
    // valid until the next call), or null when rgbSize is too small or Init did not succeed.
    virtual const std::uint8_t *Convert(const std::uint8_t *rgb, std::uint32_t rgbSize) = 0;
    virtual void Release() = 0;

protected:
    ~ISuperImageConvert() = default;
};

extern "C" {
using PFN_CreateImageConverter = ISuperImageConvert *(*)();
}

inline constexpr const char kCreateImageConverter[] = "CreateImageConverter";
