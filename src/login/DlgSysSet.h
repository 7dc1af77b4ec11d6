#pragma once

#include "ui/DlgCommon.h"

#include <QImage>

#include <array>

class CDlgSysSetChild;
class ISysSetRoom;
class CQvPngButton;
class CTransparentStatic;
class CSkinScrollBar;

// The system settings window of the room: a title strip with a close button, six section
// buttons on the left and the scrolled settings page to their right. A section button scrolls
// the page to its section; scrolling the page lights the button of the section in view.
class CDlgSysSet : public CDlgCommon
{
public:
    static constexpr UINT kTemplateId = 150;
    enum ControlId { IdTitle = 1016, IdCloseBox = 1029, IdScrollBar = 1334 };
    // The skin of the frame's scroll bar.
    static constexpr unsigned kScrollSkin = 96;
    // The section buttons, by section.
    static constexpr std::array<int, 6> kSectionButtons = {1169, 1167, 1170, 1171, 1173, 1172};

    explicit CDlgSysSet(QWidget *parent = nullptr);
    ~CDlgSysSet() override;

    void SetRoom(ISysSetRoom *room);
    void ShowCentered();
    void UpdateTexts();
    void SelectSection(int section);
    // A click on the button of a section.
    void OnSectionButton(int section);
    int CurrentSection() const { return m_nSection; }

    CDlgSysSetChild *Page() const { return m_pPage; }
    CQvPngButton *SectionButton(int section) const;
    CSkinScrollBar *ScrollBar() const { return m_pScrollBar; }

protected:
    void OnInitDialog() override;
    void PaintBackground(QPainter &painter) override;

private:
    CDlgSysSetChild *m_pPage = nullptr;
    ISysSetRoom *m_pRoom = nullptr;
    CTransparentStatic *m_pTitle = nullptr;
    CSkinScrollBar *m_pScrollBar = nullptr;
    QImage m_scrollSkin;
    // The section buttons' two faces: the column's colour, and the page's white behind the
    // current section's button.
    QImage m_sectionFace;
    QImage m_currentSectionFace;
    std::array<CQvPngButton *, 6> m_buttons{};
    int m_nSection = 0;
};
