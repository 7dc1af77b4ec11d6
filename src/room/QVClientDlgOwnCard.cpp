#include "room/QVClientDlg.h"

#include "foundation/Log.h"
#include "room/OwnUserSource.h"
#include "room/TransparentDlg.h"

void CQVClientDlg::ShowOwnUserCard()
{
    auto *source = dynamic_cast<IOwnUserSource *>(m_pController);
    if (!source || m_bLeft) {
        QV_LOG_DEBUG("own-user card: no controller");
        return;
    }
    if (!m_pShowMe)
        m_pShowMe = std::make_unique<CTransparentDlg>(source, this);
    // The room window is the card's owner: the card opens over the room's top-left corner.
    m_pShowMe->ShowOver(this);
}
