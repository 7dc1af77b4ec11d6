#pragma once

#include "interfaces/WebRecords.h"
#include "platform/WndCore.h"
#include "web/WebConfDetailModel.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class CDlgUserlistMsg;
class CQvPngButton;
class CTransparentStatic;
class IWebPortalHost;

// The details of one web conference over the conference page: id, name, schedule,
// duration, description, members and, for its administrators, the passwords and the
// edit/cancel button. Closing it posts WM_USER+2 to the page.
class CDlgWebConfDetail : public CWndT<QWidget>
{
public:
    static constexpr UINT kTemplateId = 246;
    static constexpr UINT_PTR kCancelWaitTimer = 1;
    // The cancel waits for the list's refresh at most this many 50 ms checks.
    static constexpr int kCancelWaitChecks = 100;
    enum ControlId {
        IdIdCaption = 1454, IdIdValue = 1014, IdNameCaption = 1455, IdNameValue = 1037,
        IdTimeCaption = 1456, IdTimeValue = 1038, IdWeekCaption = 1417, IdWeekValue = 1457,
        IdDescCaption = 1458, IdDescValue = 1459, IdMemberCaption = 1460, IdMemberValue = 1461,
        IdChairCaption = 1462, IdChairValue = 1463, IdPwdCaption = 1464, IdPwdValue = 1465,
        IdDurationCaption = 1475, IdDurationValue = 1476,
        IdJoin = 1253, IdMembers = 1364, IdFullDesc = 1365, IdEdit = 1389, IdCancel = 1390,
        IdClose = 1015
    };
    using OpenConference = std::function<int(uint32_t confId, uint8_t kind)>;
    // Opens the booking page for the shown conference (record, member text, members).
    using EditConference = std::function<void(const ST_WEB_CONF_INFO &, const QString &,
                                              const std::vector<ST_WEB_CONF_MEMBER> &)>;
    // A question (caption, text) answered IDOK or IDCANCEL; replaced by tests.
    using Question = std::function<int(const QString &, const QString &)>;

    explicit CDlgWebConfDetail(QWidget *parent = nullptr);
    ~CDlgWebConfDetail() override;

    void SetHost(IWebPortalHost *host, OpenConference open);
    void SetEdit(EditConference edit) { m_edit = std::move(edit); }
    // The edit button: its right part (x beyond the split, client coordinates) opens the
    // drop-down with the cancel command, the rest edits the conference.
    void OnEditButton(int x);
    void SetQuestion(Question ask) { m_ask = std::move(ask); }
    void SetMessage(std::function<void(const QString &, const QString &)> show)
    {
        m_show = std::move(show);
    }

    void SetConfInfo(const ST_WEB_CONF_INFO &info);
    void ShowTipText();
    void OnCommand(int id);

    const WebConfDetailModel &Model() const { return m_model; }
    QWidget *Control(int id) const;
    CTransparentStatic *Label(int id) const;
    bool IsCancelling() const { return IsTimerRunning(kCancelWaitTimer); }

protected:
    void OnTimer(UINT_PTR id) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void Layout();
    // How far the values' column moves right for the widest caption.
    int CaptionShift();
    void Close();
    void Cancel();
    void Place(int id, int x, int y, int w, int h);

    IWebPortalHost *m_host = nullptr;
    OpenConference m_open;
    EditConference m_edit;
    Question m_ask;
    std::function<void(const QString &, const QString &)> m_show;
    WebConfDetailModel m_model;
    std::map<int, QWidget *> m_controls;
    std::unique_ptr<CDlgUserlistMsg> m_tip;
    int m_cancelChecks = 0;
};
