#pragma once

#include "platform/WndCore.h"
#include "web/SelectUserInfo.h"

#include <QWidget>

#include <map>

class CDlgEstablishConf;
class CIconListBox;
class CQvPngButton;
class CRoundStaticEdit;
class CTransparentStatic;

// The user picker of the booking page: the address book's users on the left (the own user
// included), the chosen ones on the right, a search over the left list and buttons to move
// users across. Mode 1 chooses the participants, mode 2 the administrators; applying writes
// the choice into the booking page's sets.
class CDlgSelectUser : public CWndT<QWidget>
{
public:
    static constexpr UINT kTemplateId = 244;
    static constexpr int kNameChars = 10;
    enum ControlId {
        IdSearch = 1469, IdCaption = 1451, IdChoose = 1389, IdRemove = 1390, IdApply = 1391,
        IdClose = 1394, IdCandidates = 1268, IdChosen = 1269, IdLeftLabel = 1, IdRightLabel = 2
    };
    enum Mode { ModeParticipants = 1, ModeAdmins = 2 };

    explicit CDlgSelectUser(CDlgEstablishConf *owner);
    ~CDlgSelectUser() override;

    void SetMode(int mode) { m_mode = mode; }
    int GetMode() const { return m_mode; }
    void SetTitle(const QString &text);
    void SetParticipantsLabel(const QString &text);
    void SetAdminsLabel(const QString &text);
    // Builds the candidates once, places the owner's choice of this mode on the right and
    // lists the rest on the left.
    void Refresh();
    // A new booking: the owner's sets, both lists and both own sets are emptied.
    void ClearAll();
    // Set: the own user is placed once more in each mode (a new booking); clear: never.
    void SetOwnUserFlags(bool set);
    void EmptyLists();
    void OnCommand(int id);
    void Search(const QString &text);

    CIconListBox *Candidates() const { return m_candidateList; }
    CIconListBox *Chosen() const { return m_chosenList; }
    CRoundStaticEdit *SearchBox() const { return m_search; }
    const SelectUserSet &CandidateSet() const { return m_candidates; }
    const SelectUserSet &ChosenSet() const { return m_chosen; }
    // The name as a row shows it.
    static QString RowName(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void BuildCandidates();
    void ValidateSelection();
    void FillCandidates(const QString &filter);
    void Choose();
    void Remove();
    void Apply();
    void CloseWithoutApplying();
    // True when only the own user is chosen: the mode's warning shows.
    bool WarnOnlyOwnUser();
    static void AddRow(CIconListBox *list, const SelectUserInfo &user, int row = -1);
    void OnListNotice(CIconListBox *list, int code, int row);

    CDlgEstablishConf *m_owner;
    int m_mode = ModeParticipants;
    bool m_firstRefresh = true;
    bool m_ownOnce[2] = {true, true};
    SelectUserSet m_candidates;
    SelectUserSet m_chosen;
    CRoundStaticEdit *m_search;
    CTransparentStatic *m_caption;
    CTransparentStatic *m_leftLabel;
    CTransparentStatic *m_rightLabel;
    std::map<int, CQvPngButton *> m_buttons;
    CIconListBox *m_candidateList;
    CIconListBox *m_chosenList;
};
