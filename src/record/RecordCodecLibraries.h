#pragma once

#include "interfaces/CodecInterfaces.h"
#include "interfaces/ModuleLoader.h"

#include <QString>

// The entry points of the codec library and the image-conversion library that the screen
// recorder needs, loaded through ModuleLoader (ModuleKind::Codec and ModuleKind::ImageConvert).
// Libraries are never unloaded, so encoders and converters made through them stay valid.
class CRecordCodecLibraries
{
public:
    CRecordCodecLibraries();

    CRecordCodecLibraries(const CRecordCodecLibraries &) = delete;
    CRecordCodecLibraries &operator=(const CRecordCodecLibraries &) = delete;

    // Loads both libraries, from the given files or else from the module table and Client.ini
    // [Modules]. False (with ErrorText) when a library or one of its functions is missing.
    bool Load(const QString &codecLibrary = QString(), const QString &imageLibrary = QString());
    QString ErrorText() const { return m_error; }

    PFN_ZNCodec_CreateEncoder CreateEncoder = nullptr;
    PFN_ZNCodec_Encode Encode = nullptr;
    PFN_ZNCodec_DestroyEncoder DestroyEncoder = nullptr;
    PFN_CreateImageConverter CreateImageConverter = nullptr;

private:
    template<typename Fn>
    bool Bind(ModuleLoader &loader, const char *name, Fn &function);

    ModuleLoader m_codec;
    ModuleLoader m_image;
    QString m_error;
};
