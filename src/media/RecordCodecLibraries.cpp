/*
 * Loads two libraries, the codec first, and then resolves four function pointers from them; Load
 * succeeds only when all of this does. The first failure is logged and kept as the error text.
 */
#include "media/RecordCodecLibraries.h"

#include "foundation/Log.h"
#include "platform/Paths.h"

bool CRecordCodecLibraries::Open(QLibrary &library, const QString &name, const char *defaultName)
{
    library.setFileName(name.isEmpty() ? Paths::ExecutableDir() + QLatin1String(defaultName)
                                       : name);
    if (library.load())
        return true;
    m_error = library.errorString();
    QV_LOG_WARN("cannot load %s: %s", qUtf8Printable(library.fileName()),
                qUtf8Printable(m_error));
    return false;
}

bool CRecordCodecLibraries::Load(const QString &codecLibrary, const QString &imageLibrary)
{
    m_error.clear();
    // The second library is not tried when the first fails, so m_error keeps the first reason. The
    // function pointers are not touched on this path.
    if (!Open(m_codec, codecLibrary, kZNCodecLibrary)
        || !Open(m_image, imageLibrary, kImageConvertLibrary)) {
        return false;
    }
    CreateEncoder = reinterpret_cast<PFN_ZNCodec_CreateEncoder>(
        m_codec.resolve(kZNCodecCreateEncoder));
    Encode = reinterpret_cast<PFN_ZNCodec_Encode>(m_codec.resolve(kZNCodecEncode));
    DestroyEncoder = reinterpret_cast<PFN_ZNCodec_DestroyEncoder>(
        m_codec.resolve(kZNCodecDestroyEncoder));
    CreateImageConverter = reinterpret_cast<PFN_CreateImageConverter>(
        m_image.resolve(kCreateImageConverter));
    // Pointers that did resolve stay set after this failure, so callers must go by the result and
    // not by a single pointer.
    if (!CreateEncoder || !Encode || !DestroyEncoder || !CreateImageConverter) {
        m_error = QStringLiteral("an entry point of the codec or image-conversion library "
                                 "is missing");
        QV_LOG_WARN("%s", qUtf8Printable(m_error));
        return false;
    }
    return true;
}
