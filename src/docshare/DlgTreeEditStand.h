#pragma once

#include "ui/QVDialogStand.h"

#include <QString>

class CEditXP;

// The floating editor of a file-store row's new name. Enter, or the focus leaving it, ends the
// editing: the owner window gets WM_TREE_EDIT_DONE, wParam 1 when the text is to be taken
// (Enter), 0 when the editor only went away.
class CDlgTreeEditStand : public CQVDialogStand
{
public:
    static constexpr UINT kTemplateId = 226;
    static constexpr UINT WM_TREE_EDIT_DONE = WM_USER + 1002;
    enum ControlId { IdEdit = 1298 };

    // `notify`: the window that is told when the editing ends.
    CDlgTreeEditStand(QWidget *notify, QWidget *parent);

    void SetEditFont(const QFont &font);
    void SetText(const QString &text);
    QString Text() const;
    void FocusEdit();
    CEditXP *Edit() const { return m_pEdit; }

protected:
    void LayoutChildControls() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Notify(WPARAM wParam);

    QWidget *m_pNotify;
    CEditXP *m_pEdit;
};
