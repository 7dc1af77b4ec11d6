#pragma once

#include "interfaces/WebRecords.h"
#include "platform/WndCore.h"
#include "web/BookingForm.h"
#include "web/SelectUserInfo.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class CComboBoxXP;
class CDlgSelectUser;
class CDlgWebConfList;
class CEditXP;
class CQVDateTimeCtrl;
class CQvPngButton;
class CTransparentStatic;
class IWebPortalHost;
class QPlainTextEdit;

// The booking page over the web conference list: name, start, duration, weekly repetition,
// description, participants, administrators and the two passwords of a new or a booked
// conference; it checks the form, sends it to the web manager and sets the members.
class CDlgEstablishConf : public CWndT<QWidget>
{
public:
    static constexpr UINT kTemplateId = 242;
    static constexpr UINT WM_CALENDAR_CLOSED = WM_USER + 88;
    enum ControlId {
        IdBack = 1389, IdName = 1312, IdClearName = 1253, IdDate = 1429, IdTime = 1432,
        IdHours = 1360, IdMinutes = 1361, IdWeekly = 1364, IdWeekday = 1477, IdDesc = 1313,
        IdParticipants = 1423, IdChooseParticipants = 1390, IdConfPwd = 1315,
        IdNoConfPwd = 1365, IdChairPwd = 1314, IdAdmins = 1427, IdChooseAdmins = 1392,
        IdSubmit = 1393, IdWarning = 1440
    };
    enum FieldKind { FieldName = 0, FieldConfPwd = 1, FieldChairPwd = 2 };
    static constexpr int kNamesShown = 5;
    // A message (caption, text); replaced by tests.
    using MessageSink = std::function<void(const QString &, const QString &)>;
    // The booked-conference box (caption, text) answered IDOK (done) or another answer (book
    // another); replaced by tests.
    using Question = std::function<int(const QString &, const QString &)>;

    // The page lies in the list page, or in `parent` when given (the portal's booking tab);
    // the list is refreshed after a booking either way.
    explicit CDlgEstablishConf(CDlgWebConfList *list, IWebPortalHost *host,
                               QWidget *parent = nullptr);
    ~CDlgEstablishConf() override;

    void SetMessage(MessageSink show) { m_show = std::move(show); }
    void SetQuestion(Question ask) { m_ask = std::move(ask); }

    // Fills the page from a booked conference and its members for editing.
    void LoadConference(const ST_WEB_CONF_INFO &record, const QString &participantsText,
                        const std::vector<ST_WEB_CONF_MEMBER> &members);
    void ResetForm();
    void UpdateParticipantsText();
    void UpdateAdminsText();
    // Weekday 0 takes the date's day of the week (1 Sunday … 7 Saturday).
    void SetWeekday(int weekday, const QDate &date);
    void ShowFieldWarning(const QRect &rect, int kind, const QString &text);
    // Checks the page; on success the form (and the record, when given) holds what is sent.
    bool ValidateForm(ST_WEB_CONF_INFO *record);
    void OnSubmit();
    void ClosePage();
    void OnCommand(int id);
    // The hours and minutes boxes changed by the user.
    void OnHoursChanged();
    void OnMinutesChanged();
    void OnCalendarClosed();
    // The picker's two buttons are enabled again.
    void EnablePickerButtons();

    // What the picker reads and writes.
    BookingMembers &Members() { return m_members; }
    const BookingForm &Form() const { return m_form; }
    std::vector<ST_WEB_CONTACT> Contacts() const;
    uint32_t OwnWebId() const;
    QString OwnName() const;
    void ShowMessage(const QString &text);

    uint32_t EditConfId() const { return m_editConfId; }
    int Weekday() const { return m_weekday; }
    QString ParticipantsText() const { return m_participantsText; }
    QString AdminsText() const { return m_adminsText; }
    CDlgSelectUser *Picker() const { return m_picker.get(); }
    QWidget *Control(int id) const;
    CEditXP *Edit(int id) const;
    CQvPngButton *Button(int id) const;
    CTransparentStatic *Label(int id) const;
    CComboBoxXP *Combo(int id) const;
    CQVDateTimeCtrl *DateTime(int id) const;
    QPlainTextEdit *Description() const { return m_desc; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateControls();
    void Layout();
    void OpenPicker(int mode);
    void HideFieldWarning();
    void ApplyOwnUserDefaults();
    BookingInput Input() const;
    void SelectHours(int hours);
    int SelectedNumber(int comboId) const;
    void SubmitNew();
    void SubmitEdit();
    QString NamesText(const SelectUserSet &users, QString *shown) const;
    void Finish();

    CDlgWebConfList *m_list;
    IWebPortalHost *m_host;
    BookingMembers m_members;
    QString m_participantsText;
    QString m_adminsText;
    BookingForm m_form;
    std::unique_ptr<CDlgSelectUser> m_picker;
    std::map<int, QWidget *> m_controls;
    QPlainTextEdit *m_desc = nullptr;
    uint32_t m_editConfId = 0;
    bool m_defaultsPending = true;
    int m_weekday = 0;
    int m_nCaptionShift = 0; // how far the fields stand right of their place for the captions
    MessageSink m_show;
    Question m_ask;
};
