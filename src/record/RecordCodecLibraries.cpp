/*
 * Looks up four library functions by name and stores them as typed pointers; Load binds them in
 * order and stops at the first failure, whose message stays in m_error.
 */
#include "record/RecordCodecLibraries.h"

CRecordCodecLibraries::CRecordCodecLibraries()
    : m_codec(ModuleKind::Codec)
    , m_image(ModuleKind::ImageConvert)
{
}

template<typename Fn>
bool CRecordCodecLibraries::Bind(ModuleLoader &loader, const char *name, Fn &function)
{
    // The pointer is overwritten on failure too, so it does not keep a function from an earlier
    // load.
    function = reinterpret_cast<Fn>(loader.Resolve(name));
    if (!function)
        m_error = loader.ErrorString();
    return function != nullptr;
}

bool CRecordCodecLibraries::Load(const QString &codecLibrary, const QString &imageLibrary)
{
    m_error.clear();
    m_codec.SetFilePath(codecLibrary);
    m_image.SetFilePath(imageLibrary);
    // The loader loads each library on its first function and logs what is missing.
    return Bind(m_codec, kZNCodecCreateEncoder, CreateEncoder)
           && Bind(m_codec, kZNCodecEncode, Encode)
           && Bind(m_codec, kZNCodecDestroyEncoder, DestroyEncoder)
           && Bind(m_image, kCreateImageConverter, CreateImageConverter);
}
