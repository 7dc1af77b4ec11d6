#pragma once

#include "interfaces/DsRecords.h"
#include "platform/WinTypes.h"

#include <QListWidget>
#include <QString>

#include <cstdint>
#include <functional>

class CEditXP;
class CQvPngButton;
class CTransparentStatic;
class QWidget;

// Pieces shared by the plain front-end windows: the caption in the title band, the close box,
// text buttons, labelled edits and the list of conferences.
namespace FrontDialogKit {

CTransparentStatic *AddCaption(QWidget *dialog, const QString &text);
// The close box in the top-right corner of the title band.
CQvPngButton *AddCloseBox(QWidget *dialog, std::function<void()> onClick);
CQvPngButton *AddButton(QWidget *parent, int id, const QString &text, bool primary,
                        const QRect &rect, std::function<void()> onClick);
CEditXP *AddLabelledEdit(QWidget *parent, const QString &label, int y, int id);
CTransparentStatic *AddText(QWidget *parent, const QString &text, const QRect &rect);

} // namespace FrontDialogKit

// The conferences of a list window: one row per conference (name, id, state); the id rides
// on the row.
class CConfListPanel : public QListWidget
{
public:
    explicit CConfListPanel(QWidget *parent = nullptr);

    void AddConference(uint32_t confId, const QString &name, bool joinable, int online);
    // The id of the selected row; 0 when none.
    uint32_t SelectedConfId() const;
    // Called with the id of a row that is double-clicked.
    void SetOnActivate(std::function<void(uint32_t)> onActivate);
};
