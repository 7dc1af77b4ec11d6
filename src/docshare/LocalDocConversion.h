#pragma once

#include <QString>

#include <cstdint>

// What this computer can convert locally, as the document library detects it.
struct DocLocalConverters
{
    bool word = false;              // doc, txt, rtf, docx
    bool sheet = false;             // xls, xlsx
    std::uint16_t presentation = 0; // 0 none; 2 not "dps"; other non-zero ppt, dps, pptx
};

namespace LocalDocConversion {

// Whether a local document (by its file name's extension, in any case) can be opened and
// converted on this computer; false when its family's converter is missing, so the document
// has to go through the store's conversion. Extensions outside the three office families
// (PDF, pictures, anything else) are opened locally.
bool CanConvertLocally(const QString &fileName, const DocLocalConverters &converters);

// Whether the store converts documents for a user who logged in with this own id: ids from
// 0xF0001000 up are anonymous log-ins, which get no conversion on the server.
constexpr bool ServerConversionFor(std::uint32_t ownId)
{
    return ownId < 0xF0001000u;
}

// The file dialog's filter of the documents a room can share or upload.
QString FileDialogFilter();

} // namespace LocalDocConversion
