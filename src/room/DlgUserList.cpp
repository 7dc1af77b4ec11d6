#include "room/DlgUserList.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "ui/TransparentStatic.h"

#include <QTreeWidget>

namespace {

QString UserName(const ST_USER_ITEM_DEPT &user)
{
    int n = 0;
    while (n < 32 && user.name[n] != 0)
        ++n;
    return QString::fromUtf16(user.name, n);
}

} // namespace

CDlgUserList::CDlgUserList(QWidget *parent) : CRoomPanel(kTemplateId, 0, Kind::Docked, parent)
{
    m_pTree = new QTreeWidget(this);
    m_pTree->setHeaderHidden(true);
    m_pTree->setFrameShape(QFrame::NoFrame);
    m_pTree->setFont(g_fontDefault);
    UpdateTexts();
}

bool CDlgUserList::AddDeptUser(uint32_t id, uint32_t parentId, const QString &name, bool top)
{
    if (m_depts.count(id))
        return false;
    QTreeWidgetItem *item = nullptr;
    if (top) {
        item = new QTreeWidgetItem(m_pTree, QStringList(name));
    } else {
        auto parent = m_depts.find(parentId);
        if (parent == m_depts.end())
            return false;
        item = new QTreeWidgetItem(parent->second, QStringList(name));
    }
    item->setExpanded(true);
    m_depts[id] = item;
    return true;
}

bool CDlgUserList::FindUser(uint32_t id) const
{
    return m_depts.count(id) != 0;
}

bool CDlgUserList::SelectUser(uint16_t userId)
{
    const auto found = m_users.find(userId);
    if (found == m_users.end())
        return false;
    m_pTree->setCurrentItem(found->second);
    m_pTree->scrollToItem(found->second);
    return true;
}

bool CDlgUserList::AddUser(const ST_USER_ITEM_DEPT &user)
{
    if (m_users.count(user.userId))
        return false;
    auto *item = new QTreeWidgetItem(QStringList(UserName(user)));
    if (!m_depts.empty())
        m_depts.begin()->second->addChild(item);
    else
        m_pTree->addTopLevelItem(item);
    m_users[user.userId] = item;
    m_userData[user.userId] = user.sortValue;
    UpdateCount();
    return true;
}

void CDlgUserList::OnUserLeave(uint16_t userId)
{
    auto it = m_users.find(userId);
    if (it == m_users.end())
        return;
    delete it->second;
    m_users.erase(it);
    m_userData.erase(userId);
    m_states.erase(userId);
    m_presenter.erase(userId);
    UpdateCount();
}

void CDlgUserList::SetUserData(uint16_t userId, uint32_t sortValue)
{
    if (m_users.count(userId))
        m_userData[userId] = sortValue;
    m_pTree->viewport()->update();
}

uint32_t CDlgUserList::GetUserData(uint16_t userId) const
{
    auto it = m_userData.find(userId);
    return it == m_userData.end() ? 0 : it->second;
}

void CDlgUserList::SetUserCount(int count)
{
    m_nCount = count;
    UpdateCount();
}

void CDlgUserList::StoreUserValue(std::map<uint16_t, uint8_t> &values, uint16_t userId,
                                  uint8_t value)
{
    if (!m_users.count(userId))
        return;
    values[userId] = value;
    m_pTree->viewport()->update();
}

uint8_t CDlgUserList::UserValue(const std::map<uint16_t, uint8_t> &values, uint16_t userId)
{
    const auto it = values.find(userId);
    return it == values.end() ? 0 : it->second;
}

void CDlgUserList::ResetSearch()
{
    m_pTree->clear();
    m_depts.clear();
    m_users.clear();
    m_userData.clear();
    m_flagged.clear();
    m_states.clear();
    m_presenter.clear();
    UpdateCount();
}

void CDlgUserList::SetFloating(uint32_t floating)
{
    m_bFloating = floating != 0;
    const bool visible = isVisible();
    setWindowFlags(m_bFloating ? (Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
                               : Qt::Widget);
    setVisible(visible);
}

void CDlgUserList::SetRedraw(bool on)
{
    m_pTree->setUpdatesEnabled(on);
}

void CDlgUserList::SetChannelFlag(uint16_t mediaId, bool flagged)
{
    if (flagged)
        m_flagged.insert(mediaId);
    else
        m_flagged.erase(mediaId);
}

void CDlgUserList::CollectFlaggedChannels(QList<uint16_t> &out) const
{
    for (uint16_t id : m_flagged)
        out.append(id);
}

int CDlgUserList::CountFlaggedChannels() const
{
    int n = 0;
    for (uint16_t id : m_flagged)
        n += (id & 7) <= 6 ? 1 : 0;
    return n;
}

void CDlgUserList::UpdateTexts()
{
    CRoomPanel::UpdateTexts();
    UpdateCount();
}

void CDlgUserList::UpdateCount()
{
    if (!m_pTree)
        return;
    const int count = m_nCount >= 0 ? m_nCount : int(m_users.size());
    TitleLabel()->SetWindowText(QStringLiteral("%1(%2)").arg(GetLangString(5069)).arg(count));
}

void CDlgUserList::resizeEvent(QResizeEvent *event)
{
    CRoomPanel::resizeEvent(event);
    m_pTree->setGeometry(1, Scaled(28), width() - 2, height() - Scaled(28) - 1);
}
