#pragma once

#include "ui/DlgCommon.h"

#include <functional>

class CEditXP;

// Changing the password of the logged-in account: the three entries are checked here and
// handed to the conference manager, which sends their digests to the conference server. The
// server's verdict does not come back to this dialog.
class CDlgModUserPwd : public CDlgCommon
{
public:
    static constexpr UINT kTemplateId = 149;
    enum ControlId { IdOld = 1088, IdNew = 1090, IdAgain = 1091, IdCloseBox = 1029 };

    // (old, new, again) once the checks passed.
    using Sender = std::function<void(const QString &, const QString &, const QString &)>;
    using MessageFn = std::function<void(const QString &caption, const QString &text)>;

    explicit CDlgModUserPwd(QWidget *parent = nullptr);

    // By default the room controller's conference manager and the program's message box.
    void SetSender(Sender sender) { m_sender = std::move(sender); }
    void SetMessageBox(MessageFn fn) { m_message = std::move(fn); }

    void OnOK();
    CEditXP *Edit(ControlId id) const;

protected:
    void OnInitDialog() override;

private:
    Sender m_sender;
    MessageFn m_message;
    CEditXP *m_pOld = nullptr;
    CEditXP *m_pNew = nullptr;
    CEditXP *m_pAgain = nullptr;
};
