#pragma once

#include "ui/RoomPanel.h"

#include <cstdint>

// The conference's shared file store.
// Its least form: created by the room on first use, owned by the room.
class CDlgFileList : public CRoomPanel
{
public:
    static constexpr UINT kTemplateId = 175;

    explicit CDlgFileList(QWidget *parent);
    void UpdateUploadButton() { update(); }
};
