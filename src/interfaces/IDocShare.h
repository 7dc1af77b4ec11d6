#pragma once

#include <cstdint>

// The document-data callbacks of the document-sharing library, implemented by the
// conference-room controller. Called on the library's own threads; operations keep their
// positions.
class IZNDataHandleMsg
{
public:
    virtual void OnDocMsgResult(std::int32_t status, std::uint32_t unused) = 0;         // 0
    // 1: the room window's show state (2 = minimised).
    virtual int GetMainShowState() = 0;                                                 // 1
    virtual void OnDocData1(std::uint8_t flag) = 0;                                     // 2
    virtual void OnDocData2(std::uint16_t value) = 0;                                   // 3
    virtual void OnDocData3(std::uint16_t code, std::int32_t value,
                            std::uint32_t value2) = 0;                                  // 4
    // 5: one entry of the shared file store, owned by the library.
    virtual void OnFileEntry(const void *entry) = 0;                                    // 5
    virtual void OnDocLayerMessage(std::uint32_t code, const char16_t *message,
                                   std::uint32_t status) = 0;                           // 6

protected:
    ~IZNDataHandleMsg() = default;
};

// The result of a file-store request.
class IFileListMsgResult
{
public:
    virtual void OnFileListResult(std::int32_t status, std::uint32_t unused) = 0;       // 0

protected:
    ~IFileListMsgResult() = default;
};

// The document-sharing object (ZN_CreateDocShare / ZN_DestroyDocShare). Operations keep their
// positions; those whose meaning the client does not rely on are named by position.
class IDocShare
{
public:
    virtual void SetDataHandler(IZNDataHandleMsg *handler) = 0;                         // 0
    virtual void SetFileListHandler(IFileListMsgResult *handler) = 0;                   // 1
    // 2: logs in to the document server (addresses UTF-16, NUL-terminated); 0 on success.
    virtual int Login(const char16_t *address, std::uint16_t port, std::uint32_t confId,
                      std::uint32_t mediaBase, std::uint32_t value,
                      const char16_t *secondAddress, std::uint16_t secondPort) = 0;     // 2
    virtual int Logout() = 0;                                                           // 3
    // 4: resets the shared documents.
    virtual void Reset() = 0;                                                           // 4
    // 5: enables (1) or disables (0) the document tools.
    virtual void Enable(std::uint32_t on) = 0;                                          // 5

protected:
    ~IDocShare() = default;
};
