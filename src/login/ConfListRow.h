#pragma once

#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

class CQvPngButton;
class CTransparentStatic;
class QImage;
class CStaticImage;
class QWidget;

// One conference of the list panel: its name, number, the two counts and a join button, as
// seven child controls of the panel with the command ids base + 1 .. base + 7.
class ConfListRow
{
public:
    static constexpr int kControls = 7;
    enum Part { PartName = 1, PartIdIcon, PartId, PartCountIcon, PartCounts, PartJoin, PartLine };
    // The five images: id icon, count icon, join hover, join normal, separator line.
    using Images = std::array<const QImage *, 5>;

    ConfListRow();
    ~ConfListRow();

    ConfListRow(const ConfListRow &) = delete;
    ConfListRow &operator=(const ConfListRow &) = delete;

    bool Create(int baseId, QWidget *parent);
    void SetImages(const Images &images) { m_images = images; }
    void SetText(uint32_t confId, const QString &name, uint16_t countA, uint16_t countB);
    void MoveTo(const QRect &rect);
    void ShowAll(bool show);
    void SetBusy(bool busy);

    uint32_t ConfId() const { return m_nConfId; }
    QString Name() const { return m_strName; }
    CQvPngButton *JoinButton() const { return m_pJoin.get(); }
    CTransparentStatic *NameLabel() const { return m_pName.get(); }
    CTransparentStatic *IdLabel() const { return m_pId.get(); }
    CTransparentStatic *CountLabel() const { return m_pCounts.get(); }
    bool IsShown() const;

private:
    uint32_t m_nConfId = 0;
    QString m_strName;
    uint16_t m_nCountA = 0;
    uint16_t m_nCountB = 0;
    Images m_images{};
    std::unique_ptr<CTransparentStatic> m_pName;
    std::unique_ptr<CStaticImage> m_pIdIcon;
    std::unique_ptr<CTransparentStatic> m_pId;
    std::unique_ptr<CStaticImage> m_pCountIcon;
    std::unique_ptr<CTransparentStatic> m_pCounts;
    std::unique_ptr<CQvPngButton> m_pJoin;
    std::unique_ptr<CStaticImage> m_pLine;
};
