#pragma once

#include "interfaces/CodecInterfaces.h"

#include <QLibrary>
#include <QString>

// Loads the codec library and the image-conversion library that the screen recorder needs and
// resolves their entry points. The file names are looked up beside the executable unless a
// path is given. The libraries stay loaded while the object lives, so it must outlive every
// encoder and converter made through it.
class CRecordCodecLibraries
{
public:
    CRecordCodecLibraries() = default;

    CRecordCodecLibraries(const CRecordCodecLibraries &) = delete;
    CRecordCodecLibraries &operator=(const CRecordCodecLibraries &) = delete;

    // False (with ErrorText) when a library or one of its functions is missing.
    bool Load(const QString &codecLibrary = QString(), const QString &imageLibrary = QString());
    QString ErrorText() const { return m_error; }

    PFN_ZNCodec_CreateEncoder CreateEncoder = nullptr;
    PFN_ZNCodec_Encode Encode = nullptr;
    PFN_ZNCodec_DestroyEncoder DestroyEncoder = nullptr;
    PFN_CreateImageConverter CreateImageConverter = nullptr;

private:
    bool Open(QLibrary &library, const QString &name, const char *defaultName);

    QLibrary m_codec;
    QLibrary m_image;
    QString m_error;
};
