#pragma once

#include "ui/RoomPanel.h"

#include <cstdint>

// The progress of a local document upload.
// Its least form: created by the room on first use, owned by the room.
class CDlgFileLocalUpInfo : public CRoomPanel
{
public:
    static constexpr UINT kTemplateId = 222;

    explicit CDlgFileLocalUpInfo(QWidget *parent);
    void SetFileName(const QString &name);
    QString FileName() const { return m_strFile; }

private:
    QString m_strFile;
};
