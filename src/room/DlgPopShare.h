#pragma once

#include "room/PopButtonPanel.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class CDlgPopSwitch;

// The share panel: the shared file list, uploading a document, a media file, the desktop, the
// whiteboard layout, and the document switch whose sub-panel opens beside the panel. Only the
// file list is open to participants who do not present.
class CDlgPopShare : public CPopButtonPanel
{
public:
    static constexpr UINT kTemplateId = 191;
    enum ControlId {
        IdFileList = 1251,
        IdUpload = 1252,
        IdMedia = 1253,
        IdDesktop = 1254,
        IdWhiteboard = 1255,
        IdSwitch = 1256,
    };

    explicit CDlgPopShare(QWidget *parent = nullptr);
    ~CDlgPopShare() override;

    // One open document view as the switch offers it.
    struct DocItem
    {
        uint32_t viewId = 0;
        QString caption;
    };

    // Enables the sharing buttons for the presenter (own role 2).
    void Refresh(bool presenter);
    void UpdateTexts();
    // The open document views (in the page tabs' order) and the active one: the switch's
    // sub-panel lists them, the active one checked. A choice activates the view through the
    // room's document tabs, for everybody.
    void SetDocuments(const std::vector<DocItem> &docs, uint32_t activeId);
    // The document switch's sub-panel (empty: it never shows).
    CDlgPopSwitch *SwitchPanel() const { return m_pSwitch.get(); }

protected:
    void OnHover(int id, bool hovered) override;
    void OnPress(int id) override;
    void hideEvent(QHideEvent *event) override;

private:
    void ShowSwitchPanel();

    std::unique_ptr<CDlgPopSwitch> m_pSwitch;
    bool m_bPresenter = false;
    uint32_t m_activeId = 0;
};
