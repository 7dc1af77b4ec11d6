#pragma once

#include "ui/DlgCommon.h"

#include <QString>

class CQvPngButton;
class CTransparentStatic;

// The base of the room's panels and pop-ups in their least form: a dialog with a title from a
// language text and a note line. A docked panel is a child widget of the room window (it paints
// a plain band); a pop-up keeps the dialog look. Created by the room's getters, owned by the
// room, and filled in by the panel's own class.
class CRoomPanel : public CDlgCommon
{
public:
    enum class Kind { Docked, Popup };

    CRoomPanel(UINT templateId, int titleTextId, Kind kind, QWidget *parent);

    // Re-reads the language texts (after a language switch).
    virtual void UpdateTexts();
    // Shows the pop-up centred on its parent (or the screen) and in front.
    void ShowCentered();
    bool IsDocked() const { return m_kind == Kind::Docked; }
    QString Title() const { return m_strTitle; }

protected:
    void OnInitDialog() override;
    void PaintBackground(QPainter &painter) override;
    void resizeEvent(QResizeEvent *event) override;
    // The label that carries the title; panels place further controls below it.
    CTransparentStatic *TitleLabel() const { return m_pTitle; }
    // A flat button with a caption, for the least forms of the panels.
    CQvPngButton *AddTextButton(const QString &text, int id);
    int m_nTitleTextId;

private:
    Kind m_kind;
    QString m_strTitle;
    CTransparentStatic *m_pTitle = nullptr;
};
