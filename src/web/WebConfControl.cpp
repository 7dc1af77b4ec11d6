/*
 * Builds one conference card out of separate controls that sit directly on the page, and fills,
 * places and shows them. Create comes first: without it Layout and UpdateState do nothing and
 * SetConf merely stores the values. SetConf then copies the record and writes the labels, and
 * UpdateState uses the stored kind, plan and time to decide what is visible, so it belongs after
 * SetConf. Layout depends on the given rectangle alone and can run again at each change of size.
 */
#include "web/WebConfControl.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "interfaces/RecordText.h"
#include "ui/QvPngButton.h"
#include "ui/StaticImage.h"
#include "ui/TransparentStatic.h"
#include "web/WebConfTexts.h"

namespace {

// COLORREF holds blue in the high byte and red in the low one, so kJoinFace is red 51, green 133,
// blue 237.
constexpr COLORREF kGrey = 0x9B9B9B;
constexpr COLORREF kJoinFace = 0xED8533;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kDetailText = 0x666666;

} // namespace

CWebConfControl::CWebConfControl() = default;

// The controls are children of the page, which deletes them with itself; a card that goes
// before its page deletes its own.
CWebConfControl::~CWebConfControl()
{
    // The pointers do not notice a control deleted elsewhere, so the card has to go before the
    // page deletes its children. Without Create they are null, and deleting null does nothing.
    for (int offset = 0; offset < kIdsPerCard; ++offset)
        delete Control(offset);
}

void CWebConfControl::Create(int baseId, QWidget *parent)
{
    m_baseId = baseId;
    // Both helpers derive the id from the offset, which lets an id be split back into card and
    // control: id 25 is card 2, offset 3, with 11 ids per card.
    auto label = [parent, baseId](int offset, COLORREF color) {
        auto *l = new CTransparentStatic(parent, baseId + offset);
        l->SetAlignLeft();
        l->m_nVAlign = 1;
        l->SetTextColor(color);
        return l;
    };
    auto image = [parent, baseId](int offset, COLORREF back) {
        auto *i = new CStaticImage(parent, baseId + offset);
        i->SetBackColor(back);
        return i;
    };
    m_background = image(Background, kWhite);
    m_nameLabel = label(Name, 0x333333);
    m_nameLabel->ChangeFontSize(2);
    m_nameLabel->SetCutOnPurpose();
    m_statusImage = image(StatusImage, 0x3CB371);
    m_idLabel = label(IdLabel, kGrey);
    m_idImage = image(IdImage, 0xC8C8C8);
    m_countLabel = label(CountLabel, kGrey);
    m_countImage = image(CountImage, 0xC8C8C8);
    m_timeImage = image(TimeImage, 0xC8C8C8);
    m_timeLabel = label(TimeLabel, kGrey);
    m_join = new CQvPngButton(parent, baseId + JoinButton);
    m_join->m_clrBackground = kJoinFace;
    m_join->SetTextColors(kWhite, kWhite, kWhite, kWhite);
    m_join->SetShowText(true);
    m_join->SetExpandOnMove(false);
    m_details = new CQvPngButton(parent, baseId + DetailButton);
    m_details->m_clrBackground = kWhite;
    m_details->m_clrBorder = QColor(0xCC, 0xCC, 0xCC);
    m_details->SetTextColors(kDetailText, kDetailText, kDetailText, kDetailText);
    m_details->SetShowText(true);
    m_details->SetExpandOnMove(false);
    m_details->SetWindowText(GetLangString(5042));
    ShowJoinButton(false);
}

QWidget *CWebConfControl::Control(int offset) const
{
    // Before Create the members are null, so callers get null for a valid offset as well as for an
    // unknown one.
    switch (offset) {
    case Background: return m_background;
    case Name: return m_nameLabel;
    case StatusImage: return m_statusImage;
    case IdLabel: return m_idLabel;
    case IdImage: return m_idImage;
    case CountLabel: return m_countLabel;
    case CountImage: return m_countImage;
    case TimeImage: return m_timeImage;
    case TimeLabel: return m_timeLabel;
    case JoinButton: return m_join;
    case DetailButton: return m_details;
    }
    return nullptr;
}

CTransparentStatic *CWebConfControl::Label(int offset) const
{
    return dynamic_cast<CTransparentStatic *>(Control(offset));
}

CQvPngButton *CWebConfControl::Button(int offset) const
{
    return dynamic_cast<CQvPngButton *>(Control(offset));
}

void CWebConfControl::SetConf(const ST_WEB_CONF_INFO &info)
{
    m_confId = info.confId;
    m_kind = info.confType;
    m_maxUserCount = info.maxUserCount;
    m_onlineCount = info.onlineCount;
    m_plan = RecordText::Narrow(info.plan);
    m_name = RecordText::Wide(info.confName);
    m_time = WebConfTexts::TimeText(info);
    m_spare = RecordText::Wide(info.confPwd);
    // Create makes all the controls together, so this one pointer stands for the rest.
    if (!m_nameLabel)
        return;
    // The whole name as far as the card has room (a character count cut names short
    // although the card had room to spare); a longer one ends in "…" with its tooltip.
    m_nameLabel->SetWindowText(m_name);
    m_idLabel->SetWindowText(WebConfTexts::CardId(m_confId));
    m_countLabel->SetWindowText(WebConfTexts::CardCount(info));
    // For kind 2 this is the bare time; UpdateState puts the weekdays in front, so it has to run
    // again after each SetConf.
    m_timeLabel->SetWindowText(m_time);
    if (QWidget *join = Button(JoinButton))
        join->setObjectName(QStringLiteral("Join%1").arg(m_confId));
}

void CWebConfControl::Layout(const QRect &rect)
{
    if (!m_background)
        return;
    const int x = rect.x();
    const int y = rect.y();
    const int w = rect.width();
    // The background control serves as the one-pixel line along the card's lower edge: at height
    // 79 it lies at y + 78.
    m_background->setGeometry(x, y + rect.height() - 1, w, 1);
    m_background->SetBackColor(0xEEEEEE);
    m_statusImage->setGeometry(x + Scaled(20), y + Scaled(16), Scaled(8), Scaled(8));
    // The widths leave room for the buttons on the right: with a width of 800 at scale 1 the name
    // ends at 576 and the time at 586, while the join button starts at 600.
    m_nameLabel->setGeometry(x + Scaled(36), y + Scaled(8), w - Scaled(260), Scaled(24));
    m_idImage->setGeometry(x + Scaled(36), y + Scaled(48), Scaled(6), Scaled(6));
    m_idLabel->setGeometry(x + Scaled(48), y + Scaled(40), Scaled(90), Scaled(22));
    m_countImage->setGeometry(x + Scaled(150), y + Scaled(48), Scaled(6), Scaled(6));
    m_countLabel->setGeometry(x + Scaled(162), y + Scaled(40), Scaled(70), Scaled(22));
    m_timeImage->setGeometry(x + Scaled(244), y + Scaled(48), Scaled(6), Scaled(6));
    m_timeLabel->setGeometry(x + Scaled(256), y + Scaled(40), w - Scaled(470), Scaled(22));
    m_details->MoveWindow(x + w - Scaled(100), y + Scaled(24), Scaled(80), Scaled(30));
    m_join->MoveWindow(x + w - Scaled(200), y + Scaled(24), Scaled(90), Scaled(30));
}

void CWebConfControl::UpdateState(bool show)
{
    if (!m_background)
        return;
    switch (m_kind) {
    case 4:
        m_nameLabel->show();
        m_timeImage->show();
        m_timeLabel->show();
        m_statusImage->hide();
        m_idImage->hide();
        m_idLabel->hide();
        m_countLabel->hide();
        m_countImage->hide();
        break;
    case 3:
        m_statusImage->hide();
        m_idLabel->hide();
        m_nameLabel->show();
        m_idImage->show();
        m_countLabel->show();
        m_timeImage->show();
        m_timeLabel->show();
        break;
    case 2:
        // Built from m_plan and m_time instead of the label's present text, so a second call does
        // not add the weekdays twice.
        m_timeLabel->SetWindowText(WebConfTexts::CardWeekdays(m_plan, WebConfTexts::WeekdayNames(),
                                                              GetLangString(5282))
                                   + m_time);
        [[fallthrough]];
    default:
        for (QWidget *w : std::initializer_list<QWidget *>{m_nameLabel, m_timeImage, m_idLabel,
                                                           m_countLabel, m_statusImage,
                                                           m_idImage, m_countImage})
            w->setVisible(show);
        // A weekly conference's label holds its weekdays even without a daily time.
        m_timeLabel->setVisible(!m_timeLabel->GetWindowText().trimmed().isEmpty());
        // isVisibleTo tells whether the label is shown within its parent even while the page
        // itself is hidden; isVisible would then be false and the image would stay hidden.
        m_timeImage->setVisible(m_timeLabel->isVisibleTo(m_timeLabel->parentWidget()));
        break;
    }
    m_join->setVisible(show);
    m_details->setVisible(show);
    m_background->setVisible(show);
}

void CWebConfControl::ShowJoinButton(bool joining)
{
    if (m_join)
        m_join->SetWindowText(GetLangString(joining ? 3208 : 3091));
}
