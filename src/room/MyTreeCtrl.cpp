/*
 * Draws the participant tree as rows of equal height and turns clicks, touches and panel choices
 * into conference commands. The model supplies the visible nodes; a row is found from the
 * pointer's height and the scroll position, and a zone within it picks the action. RowAction
 * stores the participant's id in m_targetId, and panels opened later by timers act on that id
 * through RunCommand, which checks the rights before it calls the conference manager. CreatePanels
 * must have run before a panel can open, and Rebuild must follow a change of the visible rows.
 */
#include "room/MyTreeCtrl.h"

#include "conference/ConfParams.h"
#include "conference/XConfManager.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "foundation/TextConvert.h"
#include "room/IUserTreeHost.h"
#include "ui/DlgPopSwitch.h"
#include "ui/ToolkitMessages.h"
#include "ui/ToolkitTheme.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QToolTip>
#include <QTouchEvent>

#include <algorithm>

namespace {

using Node = CParticipantTree::Node;

// Skin images of the rows.
constexpr unsigned kImgStatusChair = 856;
constexpr unsigned kImgStatusOther = 858;
constexpr unsigned kImgDeptCollapsed = 870;
constexpr unsigned kImgDeptExpanded = 874;
constexpr unsigned kImgCastOn = 846;
constexpr unsigned kImgCastOnHover = 848;
constexpr unsigned kImgCastOff = 902;
constexpr unsigned kImgCastOffHover = 904;
constexpr unsigned kImgCastManyOff = 1176;
constexpr unsigned kImgCastManyOn = 1178;
constexpr unsigned kImgFloorSpeaking = 882;
constexpr unsigned kImgFloorSpeakingHover = 884;
constexpr unsigned kImgFloorAsking = 898;
constexpr unsigned kImgFloorAskingHover = 900;
constexpr unsigned kImgFloorIdleRow = 894;
constexpr unsigned kImgFloorIdleButton = 896;
constexpr unsigned kImgPresenter = 1012;
constexpr unsigned kImgPresenterHover = 1014;
constexpr unsigned kImgQueue = 1016;
constexpr unsigned kImgQueueHover = 1018;
constexpr unsigned kImgPresenterIdleRow = 1020;
constexpr unsigned kImgPresenterIdleButton = 1022;
// This list decides the loader as well as the preloading: Image() fetches the ids found here with
// LoadPNGForDpi and all others with LoadPNG.
constexpr unsigned kDpiImages[] = {856, 858, 846, 848, 902, 904, 882, 884, 886, 888, 890, 892,
                                   1012, 1014, 1016, 1018, 1020, 1022};
// Only preloaded from here. An id missing from both lists still goes through LoadPNG when Image()
// asks for it.
constexpr unsigned kPlainImages[] = {1176, 1178, 870, 874, 894, 896, 898, 900};
constexpr unsigned kImgPanel = 502;
constexpr unsigned kImgTipPanel = 500;

// Language texts.
constexpr unsigned kTextMe = 2842;
constexpr unsigned kTextPresenterOff = 2950;
constexpr unsigned kTextPresenterOn = 1303;
constexpr unsigned kTextFloorOff = 2785;
constexpr unsigned kTextFloorOn = 1300;
constexpr unsigned kTextBroadcastOn = 1315;
constexpr unsigned kTextBroadcastOff = 2788;
constexpr unsigned kTextAskToLeave = 1321;
constexpr unsigned kTextDeviceSettings = 1297;
constexpr unsigned kTextAssist = 1309;
constexpr unsigned kTextAssistEnd = 2422;
constexpr unsigned kTextAskToLeaveQuestion = 3151;
constexpr unsigned kTextRemovedByChair = 1717;
constexpr unsigned kTextChairOnlyRemoves = 11342;
constexpr unsigned kTextBroadcastLimit = 2242;
constexpr unsigned kTextNoVideo = 3148;
constexpr unsigned kTextChannelNoVideo = 3145;
constexpr unsigned kTextAlreadyShown = 3118;
constexpr unsigned kTextVideoChannel = 3154;
constexpr unsigned kTextPresenterRequest = 5420;
constexpr unsigned kTextSpeakRequest = 5423;
constexpr unsigned kTextGrantPresenterQuestion = 5426;
constexpr unsigned kTextCaption = 1;
// The first of a series with a step of 3, one text per channel: channel index 0 takes 1330, index
// 2 takes 1336.
constexpr unsigned kTextBroadcastChannel = 1330;

// The state words of the speakers tree: normal, and on a hovered row of a privileged user.
struct SpeakerWord
{
    unsigned normal;
    unsigned hovered;
    // True for a state in effect (presenter, speaking), drawn in the colour of the names; a state
    // still waiting for an answer is grey.
    bool strong;
};

// The first match wins, so one word stands for the whole state: a participant who speaks (speak 2)
// while he queues for presenter (presenter 1) shows the queue word. RowAction tests in the same
// order, so a click acts on the word shown. Null means that there is nothing to show. The words
// are static, so the pointer stays valid.
const SpeakerWord *WordFor(const ParticipantItem &user)
{
    static const SpeakerWord presenter{3133, 3136, true};
    static const SpeakerWord queue{3142, 3139, false};
    static const SpeakerWord speaking{3211, 3214, true};
    static const SpeakerWord asking{3217, 3220, false};
    if (user.presenter == 2)
        return &presenter;
    if (user.presenter == 1)
        return &queue;
    if (user.speak == 2)
        return &speaking;
    if (user.speak == 1)
        return &asking;
    return nullptr;
}

const QColor kNameColor(71, 86, 105);
const QColor kGreyColor(201, 201, 201);
const QColor kDeptColor(74, 74, 74);
const QColor kHighlightColor(51, 133, 237);
const QColor kRowColor(0xF3, 0xF3, 0xF3);
const QColor kRowHoverColor(0xEE, 0xEE, 0xEE);

// For sizes with a fraction; the result is cut, not rounded: 6.4 at a factor of 1.5 is 9.6 and
// gives 9.
int ScaledF(double px)
{
    return int(px * g_fExchangePW);
}

// Bits beyond the participant's channel count do not matter: with 2 channels, broadcastBits of 4
// (channel index 2) gives false.
bool IsBroadcast(const ParticipantItem &user)
{
    for (int n = 0; n < user.channelCount && n < 8; ++n) {
        if (user.broadcastBits & (1u << n))
            return true;
    }
    return false;
}

} // namespace

CMyTreeCtrl::CMyTreeCtrl(CParticipantTree::Mode mode, QWidget *parent)
    : CWndT<QAbstractScrollArea>(parent), m_model(mode)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Qt reports moves without a pressed button only with tracking on, and the hover needs them.
    viewport()->setMouseTracking(true);
    // Without this Qt would turn touches into mouse events, and viewportEvent could not measure
    // how long the finger was held.
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    setFont(ToolkitTheme::DefaultFont());
    verticalScrollBar()->setSingleStep(Scaled(kRowHeight));
}

CMyTreeCtrl::~CMyTreeCtrl() = default;

void CMyTreeCtrl::LoadSkinImages()
{
    CConfigManger &config = CConfigManger::Instance();
    for (unsigned id : kDpiImages)
        config.LoadPNGForDpi(id);
    for (unsigned id : kPlainImages)
        config.LoadPNG(id);
    // Input waits for the panels: CreatePanels enables the tree again when this timer fires, 2
    // seconds later.
    setEnabled(false);
    SetTimer(kTimerPanels, 2000);
}

// Builds the pop-up panels once; a later call only stops the timer and enables the tree. They are
// all made hidden and owned by this tree in the message sense, so their choices arrive at the two
// handlers set here.
void CMyTreeCtrl::CreatePanels()
{
    KillTimer(kTimerPanels);
    if (!m_pContextPanel) {
        QWidget *panelParent = m_pPanelParent ? m_pPanelParent.data() : parentWidget();
        // The modes given below match the kinds that WM_ITEM_REFRESH reports: 2 for the broadcast
        // panel, 1 for both the video and the tip panel.
        auto make = [this](QWidget *parent, int mode, unsigned image) {
            auto panel = std::make_unique<CDlgPopSwitch>(parent);
            panel->SetMode(mode);
            panel->SetBackgroundImage(image, false);
            panel->Create();
            panel->ShowPanel(SW_HIDE);
            panel->SetOwner(this);
            return panel;
        };
        m_pContextPanel = make(panelParent, 3, kImgPanel);
        m_pContextPanel->setObjectName(QStringLiteral("ParticipantMenu"));
        // The speakers tree goes without this panel, so every use of m_pBroadcastPanel has to test
        // it for null.
        if (m_model.GetMode() != CParticipantTree::SpeakersTree)
            m_pBroadcastPanel = make(panelParent, 2, kImgPanel);
        m_pVideoPanel = make(panelParent, 1, kImgPanel);
        m_pTipPanel = make(parentWidget(), 1, kImgTipPanel);
        // The low word of wParam is the command id, as the context panel's items were given it.
        OnMessage(WM_COMMAND, [this](const Message &m) {
            RunCommand(UINT(m.wParam & 0xFFFF));
            return LRESULT(0);
        });
        OnMessage(WM_ITEM_REFRESH, [this](const Message &m) {
            // Kind 2: a channel of the broadcast panel (button id = channel + 1). Kind 1 comes
            // from the video panel (a channel to preview) and from the tip panel (nothing); the
            // panel has hidden itself by now, so the choice it offered is remembered.
            if (m.wParam == 2 && m.lParam >= 1 && m.lParam <= 8) {
                // This relies on the broadcast ids following straight after the receive ids:
                // button 1 becomes CmdReceiveLast + 1, which has to be CmdBroadcastFirst for
                // channel 0.
                RunCommand(UINT(CmdReceiveLast + m.lParam));
            } else if (m.wParam == 1 && m.lParam >= 1 && m.lParam <= 8 && m_bChoosingChannel) {
                // One offer allows one choice. The flag also tells the video panel from the tip
                // panel, which reports the same kind.
                m_bChoosingChannel = false;
                // Button ids start at 1, channels at 0: for user 32, button 3 gives media id 34,
                // his channel 2.
                LocateUser(uint16_t(m_targetId + m.lParam - 1));
                PlacePreview();
            }
            return LRESULT(0);
        });
    }
    setEnabled(true);
}

void CMyTreeCtrl::OnTimer(UINT_PTR id)
{
    // Every timer here runs once, so it is stopped before its work, which may start another one.
    // The panels are filled only now, from the participant's state at this moment and not at the
    // click.
    KillTimer(id);
    if (id == kTimerPanels)
        CreatePanels();
    else if (id == kTimerBroadcastPanel)
        ShowBroadcastPanel();
    else if (id == kTimerVideoPanel)
        ShowVideoPanel();
    else if (id == kTimerTip && m_pTipPanel) {
        // The tip panel is reused, so the former text has to go before the new one is added as its
        // only row.
        m_pTipPanel->RemoveAllItems();
        m_pTipPanel->AddItem(1, m_tipText);
        PlacePanel(*m_pTipPanel, 1, ScaledF(CConfigManger::Instance().GetUiValue() == 1 ? 200 : 160));
        ++m_nTipsShown;
    }
}

// Brings the scroll range and the picture in line with the model's visible rows. With 20 rows of
// 40 pixels in a view of 300 the range ends at 800 - 300 = 500; when all rows fit it is 0 and
// nothing scrolls.
void CMyTreeCtrl::Rebuild()
{
    // Dropped even while rebuilding is held: the model may have changed already, and the pointer
    // could name a node that is gone.
    m_pHover = nullptr;
    if (m_nHold > 0) {
        m_bRebuildDue = true;
        return;
    }
    m_bRebuildDue = false;
    const int rows = int(m_model.VisibleNodes().size());
    const int rowHeight = Scaled(kRowHeight);
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, rows * rowHeight - viewport()->height()));
    viewport()->update();
}

// Calls nest, and each needs its ReleaseRebuild. Until the last one, Rebuild only notes that it is
// due.
void CMyTreeCtrl::HoldRebuild()
{
    ++m_nHold;
}

// After two holds the first release only counts down; the second runs one Rebuild, however many
// were asked for meanwhile, or none if none was. A release without a hold does nothing.
void CMyTreeCtrl::ReleaseRebuild()
{
    if (m_nHold == 0 || --m_nHold > 0)
        return;
    if (m_bRebuildDue)
        Rebuild();
}

// Searches this tree's model but shows the hits in the companion tree. An empty result is handed
// over too, so old hits disappear. The return value tells whether anything was found, with or
// without a companion.
bool CMyTreeCtrl::FindUserByName(const QString &text)
{
    const std::vector<ParticipantItem> results = m_model.Search(text);
    if (m_pCompanion) {
        m_pCompanion->Model().SetResults(results);
        m_pCompanion->Rebuild();
    }
    return !results.empty();
}

// ---- Geometry ---------------------------------------------------------------------------------

QRect CMyTreeCtrl::RowRect(int row) const
{
    // Viewport coordinates: with rows of 40 pixels and a scroll position of 50, row 3 starts at
    // 120 - 50 = 70. A row scrolled out above gets a negative top.
    const int h = Scaled(kRowHeight);
    return QRect(0, row * h - verticalScrollBar()->value(), viewport()->width(), h);
}

QRect CMyTreeCtrl::ButtonRect(uint8_t zone, const QRect &row) const
{
    // QRect::right() is the last pixel inside, so the edge lies one further.
    const int right = row.right() + 1;
    if (m_model.GetMode() == CParticipantTree::SpeakersTree) {
        if (zone != ZoneBroadcast)
            return QRect();
        // In the speakers tree the state word is the only button and goes under ZoneBroadcast; its
        // least width depends on the interface setting.
        const int width = Scaled(CConfigManger::Instance().GetUiValue() == 1 ? 80 : 55);
        return QRect(right - width, row.top(), width, row.height());
    }
    int from = 0;
    switch (zone) {
    case ZoneBroadcast: from = 27; break;
    case ZoneFloor: from = 54; break;
    case ZonePresenter: from = 83; break;
    default: return QRect();
    }
    // In a row 300 wide at scale 1 the broadcast button starts at 273, the floor button at 246 and
    // the presenter button at 217, each 22 wide. The gaps between them belong to the row.
    return QRect(right - Scaled(from), row.top(), Scaled(22), row.height());
}

QRect CMyTreeCtrl::StateRect(const Node &node, const QRect &row) const
{
    // The area of the state word is at least as wide as the button and at most half the row. In a
    // row of 300 with a least width of 55, words needing 78 get 78, and words needing 178 get 150.
    const QRect narrowest = ButtonRect(ZoneBroadcast, row);
    const SpeakerWord *word = node.isDepartment ? nullptr : WordFor(node.user);
    if (!word || narrowest.isEmpty())
        return narrowest;
    // Both words of the row, so that the area keeps its width while the pointer is over it.
    const QFontMetrics metrics(font());
    const int needed = std::max(metrics.horizontalAdvance(GetLangString(word->normal)),
                                metrics.horizontalAdvance(GetLangString(word->hovered)))
                       + Scaled(8);
    // The upper limit is raised to the lower one because std::clamp needs them in order: half of a
    // row of 90 is 45, less than 55.
    const int width = std::clamp(needed, narrowest.width(),
                                 std::max(narrowest.width(), row.width() / 2));
    return QRect(row.right() + 1 - width, row.top(), width, row.height());
}

// Finds the row under a viewport position, or null above the first and below the last one; row is
// written only on success. The pointer leads into the model, so it must not be kept over a model
// change without a check such as the one in SetHover.
Node *CMyTreeCtrl::NodeAt(const QPoint &pos, int *row) const
{
    const int h = Scaled(kRowHeight);
    // Integer division rounds towards zero, so without this test y = -5 at scroll position 0 would
    // hit row 0.
    if (pos.y() < 0 || h <= 0)
        return nullptr;
    const int index = (pos.y() + verticalScrollBar()->value()) / h;
    const std::vector<Node *> nodes = m_model.VisibleNodes();
    if (index < 0 || index >= int(nodes.size()))
        return nullptr;
    if (row)
        *row = index;
    return nodes[size_t(index)];
}

// Says which part of a row the position hits. It serves hovering and clicking alike, so the button
// that lights up is the one that acts.
uint8_t CMyTreeCtrl::ZoneAt(const QPoint &pos) const
{
    int row = 0;
    if (!NodeAt(pos, &row))
        return ZoneNone;
    // Without privileges the buttons do not exist for the pointer: the whole row counts as one
    // zone, and a click on it leads to the video preview.
    if (!Privileged())
        return ZoneRow;
    const QRect rect = RowRect(row);
    if (m_model.GetMode() == CParticipantTree::SpeakersTree) {
        const Node *node = NodeAt(pos);
        return node && StateRect(*node, rect).contains(pos) ? uint8_t(ZoneBroadcast)
                                                           : uint8_t(ZoneRow);
    }
    for (uint8_t zone : {ZonePresenter, ZoneFloor, ZoneBroadcast}) {
        if (ButtonRect(zone, rect).contains(pos))
            return zone;
    }
    return ZoneRow;
}

int CMyTreeCtrl::Indent(const Node &node) const
{
    // Top-level nodes have depth 1 and no indent; depth 3 is moved in by 20 pixels at scale 1.
    return (node.Depth() - 1) * Scaled(10);
}

// ---- Painting ---------------------------------------------------------------------------------

const QImage *CMyTreeCtrl::Image(unsigned id) const
{
    CConfigManger &config = CConfigManger::Instance();
    // The lookup has to use the loader that LoadSkinImages used for the same id.
    for (unsigned dpi : kDpiImages) {
        if (dpi == id)
            return config.LoadPNGForDpi(id);
    }
    return config.LoadPNG(id);
}

// Paints the rows that touch the dirty part, each by its kind. The text cache is cleaned only
// after a full paint: after a partial one, rows still on screen would count as not drawn and lose
// their layouts.
void CMyTreeCtrl::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QRect dirty = event->rect() & viewport()->rect();
    painter.fillRect(dirty, kRowColor);
    painter.setFont(font());
    const std::vector<Node *> nodes = m_model.VisibleNodes();
    const int h = Scaled(kRowHeight);
    if (h <= 0 || dirty.isEmpty())
        return;
    // Only the rows in the part to paint (a row's hover, or a window over the tree moving,
    // repaints a strip of it).
    const int top = verticalScrollBar()->value();
    // With rows of 40 pixels, a scroll position of 50 and a dirty strip from 0 to 99, this gives
    // row 1 (50 / 40) to row 3 (149 / 40).
    const int first = (top + dirty.top()) / h;
    const int last = (top + dirty.bottom()) / h;
    for (int i = first; i < int(nodes.size()) && i <= last; ++i) {
        const QRect row = RowRect(i);
        const Node &node = *nodes[size_t(i)];
        if (node.isDepartment)
            PaintDepartmentRow(painter, node, row);
        else if (m_model.GetMode() == CParticipantTree::SpeakersTree)
            PaintSpeakerRow(painter, node, row);
        else
            PaintUserRow(painter, node, row);
    }
    // After a paint of all of it, the tree keeps the layouts of the texts on screen only.
    if (dirty == viewport()->rect())
        m_rowTexts.DropUndrawn();
}

// TextsOf places the text from the right edge of this icon, so a change of its size or indent
// moves the names too.
QRect CMyTreeCtrl::RowIconRect(const Node &node, const QRect &row) const
{
    const int x = row.left() + Indent(node) + ScaledF(6.4);
    const QSize size = node.isDepartment ? QSize(Scaled(14), Scaled(16)) : QSize(Scaled(17), Scaled(18));
    return QRect(QPoint(x, row.top() + (row.height() - size.height()) / 2), size);
}

QString CMyTreeCtrl::UserName(const ParticipantItem &user) const
{
    if (user.userId == SelfId())
        return QStringLiteral("%1 (%2)").arg(user.name, GetLangString(kTextMe));
    return user.name;
}

// The one place that decides what text a row shows, where and in which colour. Painting,
// DrawnTexts and the tooltip all use it, so the tip appears for just those names that are cut in
// the picture. The last member marks a text that may be cut, which holds for participants' names
// only.
std::vector<CMyTreeCtrl::RowText> CMyTreeCtrl::TextsOf(const Node &node, const QRect &row) const
{
    constexpr int kLine = Qt::AlignVCenter | Qt::TextSingleLine;
    const int left = RowIconRect(node, row).right() + 1 + ScaledF(6.4);
    const bool speakers = m_model.GetMode() == CParticipantTree::SpeakersTree;
    if (node.isDepartment) {
        const QRect text(left, row.top(), row.right() - ScaledF(6.4) - left, row.height());
        return {{text, m_model.DepartmentText(&node), kLine | Qt::AlignLeft,
                 speakers ? kHighlightColor : kDeptColor, false}};
    }
    const ParticipantItem &user = node.user;
    if (!speakers) {
        // A name too long for its row ends in "…"; the row's tooltip shows it whole.
        const int right = ButtonRect(ZonePresenter, row).left() - Scaled(4);
        const QRect text(left, row.top() + Scaled(5), std::max(0, right - left),
                         row.height() - Scaled(15));
        return {{text, UserName(user), kLine | Qt::AlignLeft, kNameColor, true}};
    }
    // The name ends where the state area begins. As that area is measured for both words of the
    // state, the name does not jump when the pointer enters the row.
    const QRect state = StateRect(node, row);
    std::vector<RowText> texts{{QRect(left, row.top(), std::max(0, state.left() - left),
                                      row.height()),
                                UserName(user), kLine | Qt::AlignLeft, kNameColor, true}};
    if (const SpeakerWord *word = WordFor(user)) {
        // The second word names what a click would do, so only a privileged user gets to see it.
        const bool hovered = Privileged() && node.hoverZone != ZoneNone;
        QColor color = word->strong ? kNameColor : kGreyColor;
        // Any zone but ZoneRow means that the pointer is on the word itself, where a click acts.
        if (hovered && node.hoverZone != ZoneRow)
            color = kHighlightColor;
        texts.push_back({state, GetLangString(hovered ? word->hovered : word->normal),
                         kLine | Qt::AlignHCenter, color, false});
    }
    return texts;
}

void CMyTreeCtrl::PaintTexts(QPainter &painter, const Node &node, const QRect &row)
{
    for (const RowText &text : TextsOf(node, row)) {
        painter.setPen(text.color);
        // A text that fits is drawn from its row's layout, shaped once; one that does not is
        // cut with "…".
        if (!m_rowTexts.DrawIfFits(painter, text.rect, text.flags, text.whole))
            painter.drawText(text.rect, text.flags,
                             painter.fontMetrics().elidedText(text.whole, Qt::ElideRight,
                                                              text.rect.width()));
    }
}

// Works out the texts of the rows on screen afresh instead of recording them while painting, so no
// paint has to come first. The second member equals the first where nothing had to be cut. A
// hidden tree gives an empty list.
std::vector<CMyTreeCtrl::DrawnText> CMyTreeCtrl::DrawnTexts() const
{
    std::vector<DrawnText> drawn;
    const int h = Scaled(kRowHeight);
    if (h <= 0 || !isVisible())
        return drawn;
    const QFontMetrics metrics(font());
    const std::vector<Node *> nodes = m_model.VisibleNodes();
    const int first = verticalScrollBar()->value() / h;
    const int count = viewport()->height() / h + 1;
    for (int i = first; i < int(nodes.size()) && i < first + count; ++i) {
        for (const RowText &text : TextsOf(*nodes[size_t(i)], RowRect(i))) {
            drawn.push_back({text.whole,
                             metrics.elidedText(text.whole, Qt::ElideRight, text.rect.width()),
                             text.mayCut});
        }
    }
    return drawn;
}

// Returns the whole name when the row under the position shows it cut, else an empty text, which
// makes viewportEvent hide the tip. It measures against the same rectangle that PaintTexts draws
// in.
QString CMyTreeCtrl::CutNameAt(const QPoint &pos) const
{
    int row = 0;
    const Node *node = NodeAt(pos, &row);
    if (!node)
        return {};
    const QFontMetrics metrics(font());
    for (const RowText &text : TextsOf(*node, RowRect(row))) {
        if (text.mayCut && metrics.horizontalAdvance(text.whole) > text.rect.width())
            return text.whole;
    }
    return {};
}

// Background and icon, the same for every kind of row. It fills the whole row, so it has to come
// before the buttons and texts.
void CMyTreeCtrl::PaintRowStart(QPainter &painter, const Node &node, const QRect &row)
{
    // Used as a truth value, so ZoneNone has to stay 0.
    painter.fillRect(row, node.hoverZone ? kRowHoverColor : kRowColor);
    // For a participant the icon goes by IsPresent(), not by a chair role, whatever the constant
    // is called.
    const unsigned icon = node.isDepartment ? (node.expanded ? kImgDeptExpanded : kImgDeptCollapsed)
                          : node.user.IsPresent() ? kImgStatusChair
                                                  : kImgStatusOther;
    if (const QImage *image = Image(icon))
        painter.drawImage(RowIconRect(node, row), *image);
}

void CMyTreeCtrl::PaintDepartmentRow(QPainter &painter, const Node &node, const QRect &row)
{
    PaintRowStart(painter, node, row);
    PaintTexts(painter, node, row);
}

// Each button shows a state in effect or a request at all times, with a second image under the
// pointer. An idle button appears only while its row is hovered: one image on the button itself,
// another elsewhere in the row for a privileged user.
void CMyTreeCtrl::PaintUserRow(QPainter &painter, const Node &node, const QRect &row)
{
    PaintRowStart(painter, node, row);
    const ParticipantItem &user = node.user;
    const uint8_t zone = node.hoverZone;
    const bool privileged = Privileged();
    // Image 0 stands for "no button". The picture keeps its own height of 24 and is centred, while
    // the area that reacts in ButtonRect covers the full height of the row.
    auto draw = [&](uint8_t buttonZone, unsigned image) {
        if (image == 0)
            return;
        const QRect button = ButtonRect(buttonZone, row);
        const QSize size(Scaled(22), Scaled(24));
        const QRect target(QPoint(button.left(), row.top() + (row.height() - size.height()) / 2), size);
        if (const QImage *img = Image(image))
            painter.drawImage(target, *img);
    };
    // Presenter button.
    unsigned image = 0;
    if (user.presenter == 2)
        image = zone == ZonePresenter ? kImgPresenterHover : kImgPresenter;
    else if (user.presenter == 1)
        image = zone == ZonePresenter ? kImgQueueHover : kImgQueue;
    else if (zone == ZonePresenter)
        image = kImgPresenterIdleButton;
    else if (privileged && zone == ZoneRow)
        image = kImgPresenterIdleRow;
    draw(ZonePresenter, image);
    // Floor button, for participants who can be given the floor here: in the own chat group,
    // or by an administrator.
    if (user.audio && ShowsFloorButton(user.userId)) {
        // Reset, or an idle floor button would show the presenter image left from above.
        image = 0;
        if (user.speak == 2)
            image = zone == ZoneFloor ? kImgFloorSpeakingHover : kImgFloorSpeaking;
        else if (user.speak == 1)
            image = zone == ZoneFloor ? kImgFloorAskingHover : kImgFloorAsking;
        else if (zone == ZoneFloor)
            image = kImgFloorIdleButton;
        else if (privileged && zone == ZoneRow)
            image = kImgFloorIdleRow;
        draw(ZoneFloor, image);
    }
    // Broadcast button, for participants with video.
    if (user.channelCount && user.videoBits) {
        const bool on = IsBroadcast(user);
        // With several channels a click opens a panel instead of switching, and the image only
        // tells whether any of them is broadcast; it has no hover form.
        if (user.channelCount < 2)
            image = on ? (zone == ZoneBroadcast ? kImgCastOnHover : kImgCastOn)
                       : (zone == ZoneBroadcast ? kImgCastOffHover : kImgCastOff);
        else
            image = on ? kImgCastManyOn : kImgCastManyOff;
        draw(ZoneBroadcast, image);
    }
    PaintTexts(painter, node, row);
}

void CMyTreeCtrl::PaintSpeakerRow(QPainter &painter, const Node &node, const QRect &row)
{
    PaintRowStart(painter, node, row);
    PaintTexts(painter, node, row);
}

// ---- Pointer ----------------------------------------------------------------------------------

void CMyTreeCtrl::SetHover(Node *node, uint8_t zone)
{
    // Nothing to do while the pointer stays in the same zone, which spares a repaint for every
    // mouse move.
    if (node == m_pHover && (!node || node->hoverZone == zone))
        return;
    if (m_pHover) {
        // The old row may have gone with a model change.
        for (Node *visible : m_model.VisibleNodes()) {
            // m_pHover is only compared, not followed, until it turns up among the live nodes.
            if (visible == m_pHover) {
                m_pHover->hoverZone = ZoneNone;
                break;
            }
        }
    }
    m_pHover = node;
    if (node)
        node->hoverZone = zone;
    viewport()->update();
}

void CMyTreeCtrl::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    Node *node = NodeAt(pos);
    if (!node) {
        SetHover(nullptr, ZoneNone);
        return;
    }
    // Right of the first button nothing changes.
    int row = 0;
    NodeAt(pos, &row);
    // In a row 300 wide at scale 1 this button ends at 294, so from 295 on the last hover stays as
    // it was.
    const QRect first = ButtonRect(ZoneBroadcast, RowRect(row));
    if (pos.x() > first.right() && m_model.GetMode() != CParticipantTree::SpeakersTree)
        return;
    SetHover(node, ZoneAt(pos));
}

void CMyTreeCtrl::leaveEvent(QEvent *event)
{
    SetHover(nullptr, ZoneNone);
    CWndT<QAbstractScrollArea>::leaveEvent(event);
}

void CMyTreeCtrl::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // Kept as a global position because the panels open later, from a timer, when the event is
    // gone.
    m_cursor = event->globalPosition().toPoint();
    if (event->button() == Qt::RightButton)
        OpenContextPanel(pos);
    else if (event->button() == Qt::LeftButton)
        Click(pos);
}

void CMyTreeCtrl::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The press before it acted on the row already: a double-click on a row whose video it
    // brought up keeps that video up instead of taking it away again.
    if (event->button() == Qt::LeftButton && m_pHost) {
        const Node *node = NodeAt(event->position().toPoint());
        // The low three bits of a media id are the channel and the rest is the user: 34 & 0xFFF8
        // gives user 32, so a preview of any of his channels counts.
        const uint16_t shown = m_pHost->GetPreviewMediaId();
        if (node && !node->isDepartment && shown != 0
            && uint16_t(shown & 0xFFF8) == node->user.userId)
            return;
    }
    // Qt delivers the second press of a quick pair as a double-click only. Passing it on makes two
    // fast clicks on a button or a department count as two.
    mousePressEvent(event);
}

bool CMyTreeCtrl::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
        m_touchDown.start();
        // An accepted TouchBegin makes Qt send the TouchEnd here and keeps it from producing mouse
        // events for the same touch, which would run the action a second time.
        event->accept();
        return true;
    case QEvent::TouchEnd: {
        auto *touch = static_cast<QTouchEvent *>(event);
        if (!touch->points().isEmpty()) {
            const QPointF at = touch->points().first().position();
            m_cursor = touch->points().first().globalPosition().toPoint();
            // The time since TouchBegin decides between click and context panel; without a
            // measured start it counts as a short touch.
            TouchEnded(at.toPoint(), m_touchDown.isValid() ? m_touchDown.elapsed() : 0);
        }
        event->accept();
        return true;
    }
    case QEvent::ToolTip: {
        // A name cut short in its row shows whole as the tip.
        auto *help = static_cast<QHelpEvent *>(event);
        const QString name = CutNameAt(help->pos());
        if (name.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), name, viewport());
        return true;
    }
    default:
        return CWndT<QAbstractScrollArea>::viewportEvent(event);
    }
}

void CMyTreeCtrl::resizeEvent(QResizeEvent *event)
{
    CWndT<QAbstractScrollArea>::resizeEvent(event);
    // The scroll range depends on the height of the view, so it has to be worked out again.
    Rebuild();
}

// ---- Actions ----------------------------------------------------------------------------------

bool CMyTreeCtrl::ShowsFloorButton(uint16_t userId) const
{
    // Without a conference, or when IsConfOpen() is true, the button shows for everyone. Otherwise
    // both rights records must exist and carry the same groupId; a missing record hides the
    // button.
    XConfManager *conf = m_pHost ? m_pHost->GetConfManager() : nullptr;
    if (!conf || conf->IsConfOpen())
        return true;
    const std::shared_ptr<ST_USER_RIGHTS> theirs = conf->CallRightsSlot14(userId);
    const std::shared_ptr<ST_USER_RIGHTS> own = conf->CallRightsSlot14(SelfId());
    return theirs && own && theirs->groupId == own->groupId;
}

// False without a host, so a tree that has none offers no buttons and no context panel.
bool CMyTreeCtrl::Privileged() const
{
    return m_pHost && m_pHost->IsSelfPrivileged();
}

uint16_t CMyTreeCtrl::SelfId() const
{
    return m_pHost ? m_pHost->GetSelfUserId() : m_model.SelfUser();
}

// Looks the participant up by id at each use, since the model can change between a click and the
// panel choice that follows. Null when he has left, which every caller has to test.
const ParticipantItem *CMyTreeCtrl::Target() const
{
    return m_model.FindUserItem(m_targetId);
}

// The tip panel is left out on purpose of the list: hiding the menus does not take away a tip on
// display.
void CMyTreeCtrl::HidePanels()
{
    for (CDlgPopSwitch *panel :
         {m_pContextPanel.get(), m_pBroadcastPanel.get(), m_pVideoPanel.get()}) {
        if (panel)
            panel->ShowPanel(SW_HIDE);
    }
}

void CMyTreeCtrl::Click(const QPoint &pos)
{
    // Only a call that came without a mouse or touch event finds no position here; the panels then
    // open at the clicked point.
    if (m_cursor.isNull())
        m_cursor = viewport()->mapToGlobal(pos);
    Node *node = NodeAt(pos);
    if (!node) {
        HidePanels();
        return;
    }
    // A department has no buttons, so a click anywhere in its row folds or unfolds it.
    RowAction(node, node->isDepartment ? uint8_t(ZoneRow) : ZoneAt(pos));
}

void CMyTreeCtrl::TouchEnded(const QPoint &pos, qint64 heldMs)
{
    if (heldMs < kLongTouchMs)
        Click(pos);
    else
        OpenContextPanel(pos);
}

// Decides what a click in a zone means; the checks run from the general to the special:
// department, speakers tree, rights, then the button. The zone is passed in rather than measured,
// so RunCommand can start the same actions from the context panel.
void CMyTreeCtrl::RowAction(Node *node, uint8_t zone)
{
    if (!node || !m_pHost)
        return;
    if (node->isDepartment) {
        // The number of visible rows changes, so the scroll range has to follow.
        node->expanded = !node->expanded;
        Rebuild();
        return;
    }
    const ParticipantItem &user = node->user;
    // Stored before any of the branches, because RunCommand, the delayed panels and the tips all
    // find their participant through it.
    m_targetId = user.userId;
    const bool privileged = Privileged();
    if (m_model.GetMode() == CParticipantTree::SpeakersTree) {
        if (zone != ZoneBroadcast || !privileged)
            return;
        // Same order as in WordFor: the presenter state comes before the floor.
        if (user.presenter == 1 || user.presenter == 2)
            RunCommand(CmdPresenter);
        else if (user.speak == 1 || user.speak == 2)
            RunCommand(CmdFloor);
        return;
    }
    // On another's row a participant who is no chair may look at his video, nothing more.
    if (!privileged && user.userId != SelfId()) {
        if (zone == ZoneRow)
            PreviewVideo(user);
        return;
    }
    switch (zone) {
    case ZoneBroadcast:
        if (!privileged || user.channelCount == 0)
            return;
        // A single channel is switched at once. With several the panel opens by timer, after the
        // RunCommand that may have led here has hidden the open panels; opened directly, it would
        // be hidden again straight away.
        if (user.channelCount == 1)
            RunCommand(CmdBroadcastFirst);
        else
            SetTimer(kTimerBroadcastPanel, 100);
        return;
    case ZoneFloor:
        if (privileged)
            RunCommand(CmdFloor);
        return;
    case ZonePresenter:
        RunCommand(CmdPresenter);
        return;
    default:
        PreviewVideo(user);
        return;
    }
}

// Chooses by the number of channels: none gives a tip, one is shown or ended at once, several are
// offered in the video panel. Callers must have tested m_pHost.
void CMyTreeCtrl::PreviewVideo(const ParticipantItem &user)
{
    if (!m_pHost->GetPreviewWindow())
        return;
    if (user.channelCount == 0) {
        ShowTip(kTextNoVideo);
    } else if (user.channelCount == 1) {
        // The media id of channel 0 is the user id itself.
        LocateUser(user.userId);
        PlacePreview();
    } else {
        SetTimer(kTimerVideoPanel, 100);
    }
}

// Starts the preview of a media id, or ends it if that very one is shown, so a second click on a
// row takes the video away. Only one preview runs at a time. PlacePreview is called afterwards and
// does nothing when the preview shows no media.
void CMyTreeCtrl::LocateUser(uint16_t mediaId)
{
    HidePanels();
    // Media id 34 splits into user 34 & 0xFFF8 = 32 and channel 34 & 7 = 2.
    const Node *node = m_model.FindUser(uint16_t(mediaId & 0xFFF8));
    if (!m_pHost || !node || mediaId == 0)
        return;
    // Outside a conference there is nothing to start or end, but the tips still answer.
    XConfManager *conf = m_pHost->GetConfManager();
    const uint16_t shown = m_pHost->GetPreviewMediaId();
    if (shown == mediaId) {
        if (conf)
            conf->SetUserRight(mediaId, 0, nullptr);
        return;
    }
    // The former preview ends before the new channel is checked, so it goes away even when the new
    // choice leads only to a tip.
    if (shown != 0 && conf)
        conf->SetUserRight(shown, 0, nullptr);
    const uint8_t videoBits = node->user.videoBits;
    if (!(videoBits & (1u << (mediaId & 7))))
        ShowTip(videoBits == 0 ? kTextNoVideo : kTextChannelNoVideo);
    else if (m_pHost->IsMediaShown(mediaId))
        ShowTip(kTextAlreadyShown);
    else if (conf)
        conf->SetUserRight(mediaId, 1, nullptr);
}

// Offers the channels that are not broadcast. A button keeps its channel's number although others
// are left out: with channel index 1 broadcast out of three, buttons 1 and 3 remain. If none is
// left, the tip says that the video is already shown.
void CMyTreeCtrl::ShowVideoPanel()
{
    const ParticipantItem *user = Target();
    if (!user || !m_pVideoPanel)
        return;
    CDlgPopSwitch &panel = *m_pVideoPanel;
    panel.RemoveAllItems();
    const int channels = std::min<int>(user->channelCount, 8);
    int count = 0;
    for (int i = 0; i < channels; ++i) {
        if (user->broadcastBits & (1u << i))
            continue;
        panel.AddItem(UINT(i + 1), GetLangString(kTextVideoChannel) + QString::number(i + 1));
        ++count;
    }
    if (count == 0) {
        ShowTip(kTextAlreadyShown);
        return;
    }
    panel.SetLayoutCount(count);
    // Set only after the last way out, since ShowTip clears it; the WM_ITEM_REFRESH handler takes
    // a choice only while it is set.
    m_bChoosingChannel = true;
    const int width = Scaled(CConfigManger::Instance().GetUiValue() == 1 ? 169 : 139);
    // Beside the context panel while it is open, else at the cursor.
    if (m_pContextPanel && m_pContextPanel->isVisible()) {
        const QRect context = m_pContextPanel->geometry();
        panel.SetPanelWidth(float(width));
        // The first row takes 45 and each further one 38, so three channels need 121 at scale 1.
        // PlacePanel uses the same formula.
        panel.setGeometry(context.right() + 1, context.top(), width,
                          Scaled((count - 1) * 38 + 45));
        panel.UpdateLayout();
        panel.ShowPanel(SW_SHOW);
        panel.raise();
        return;
    }
    PlacePanel(panel, count, width);
}

// Puts the preview window under the target's row, centred on it: a row starting at 1000 and 280
// wide gives a preview of 250 a left edge of 1015. It has to run after LocateUser, which decides
// whether there is anything to show.
void CMyTreeCtrl::PlacePreview()
{
    QWidget *preview = m_pHost ? m_pHost->GetPreviewWindow() : nullptr;
    if (!preview || m_pHost->GetPreviewMediaId() == 0)
        return;
    const std::vector<Node *> rows = m_model.VisibleNodes();
    QRect row;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i]->isDepartment && rows[i]->user.userId == m_targetId) {
            row = RowRect(int(i));
            break;
        }
    }
    // The target may have no visible row; the preview window then stays where it is.
    if (row.isNull())
        return;
    const QRect global(viewport()->mapToGlobal(row.topLeft()), row.size());
    const int width = Scaled(250);
    const int height = Scaled(150);
    int left = global.left() + (global.width() - width) / 2;
    int top = global.bottom() + 1;
    const QScreen *screen = QGuiApplication::screenAt(global.center());
    // Near the lower edge of the screen the preview moves up by three quarters of the row's width,
    // for example by 210 for a row of 280.
    if (screen && top + height >= screen->geometry().bottom())
        top -= global.width() * 3 / 4;
    // Docked in the room, the list leaves no room beside the rows: the preview goes to its left.
    QWidget *list = m_pPanelParent ? m_pPanelParent.data() : nullptr;
    if (list && !list->isWindow())
        left = list->mapToGlobal(QPoint(0, 0)).x() - width;
    preview->setGeometry(left, top, width, height);
    preview->show();
    preview->raise();
    preview->update();
}

// Opens a filled panel with its right edge at the cursor. The items have to be added first,
// because the longest text can widen the panel, and the width is set before UpdateLayout arranges
// the rows.
void CMyTreeCtrl::PlacePanel(CDlgPopSwitch &panel, int rows, int width)
{
    // At least as wide as its longest item needs: the rows leave up to 43 of it as margins
    // (30 on the left of a panel with check marks, 13 on the right).
    width = std::max(width, panel.LongestItemText() + Scaled(43) + 2);
    const int height = Scaled((rows - 1) * 38 + 45);
    // Without a known cursor position the panel hangs from the upper right corner of the tree.
    QPoint at = m_cursor.isNull() ? viewport()->mapToGlobal(QPoint(viewport()->width(), 0)) : m_cursor;
    const QScreen *screen = QGuiApplication::screenAt(at);
    // Off every screen there is no lower limit, and the panel stays below the point. Otherwise it
    // flips above: three rows (121) at y = 1000 on a screen 1080 high would end at 1121, so the
    // top becomes 879.
    const int bottom = screen ? screen->geometry().bottom() : INT_MAX;
    int top = at.y();
    if (top + height >= bottom)
        top -= height;
    panel.SetPanelWidth(float(width));
    panel.setGeometry(at.x() - width, top, width, height);
    panel.UpdateLayout();
    panel.ShowPanel(SW_SHOW);
    panel.raise();
    panel.Redraw(TRUE);
}

// Fills the context panel for the row under the pointer and shows it, for a privileged user only.
// The items are built anew each time because their texts and their enabled state follow the
// participant's state at this moment; EnableItem works on an item already added.
void CMyTreeCtrl::OpenContextPanel(const QPoint &pos)
{
    if (!Privileged() || !m_pHost)
        return;
    if (m_cursor.isNull())
        m_cursor = viewport()->mapToGlobal(pos);
    Node *node = NodeAt(pos);
    if (!node || node->isDepartment || !m_pContextPanel)
        return;
    if (m_pBroadcastPanel && m_pBroadcastPanel->isVisible())
        return;
    // Every participant's row opens the panel: in this system the kinds 0 and 5 are the
    // chair kinds, and the chair acts on the ordinary participants.
    const ParticipantItem &user = node->user;
    m_targetId = user.userId;
    CDlgPopSwitch &panel = *m_pContextPanel;
    panel.RemoveAllItems();
    // The user id is the media id of channel 0, so the text of the video entry follows the first
    // channel alone.
    const bool shown = m_pHost->IsMediaShown(user.userId);
    panel.AddItem(CmdPresenter,
                  GetLangString(user.presenter == 2 ? kTextPresenterOff : kTextPresenterOn));
    const int width = Scaled(CConfigManger::Instance().GetUiValue() == 1 ? 189 : 139);
    if (user.presenter == 2 && !user.IsPresent()) {
        // A presenter who is not present: only his role and his devices.
        panel.AddItem(CmdDeviceSettings, GetLangString(kTextDeviceSettings));
        panel.SetLayoutCount(int(panel.Items().size()));
        PlacePanel(panel, int(panel.Items().size()), width);
        return;
    }
    panel.AddItem(CmdFloor, GetLangString(user.speak == 2 ? kTextFloorOff : kTextFloorOn));
    panel.AddItem(CmdBroadcastVideo, GetLangString(shown ? kTextBroadcastOff : kTextBroadcastOn));
    panel.AddItem(CmdDeviceSettings, GetLangString(kTextDeviceSettings));
    // Only an open request adds its entry: 1 for presenter, 2 for speaking. A granted one (3) adds
    // nothing.
    const uint8_t request = m_pHost->GetRequestEntry(user.userId);
    if (request == 1)
        panel.AddItem(CmdPresenterRequest, GetLangString(kTextPresenterRequest));
    else if (request == 2)
        panel.AddItem(CmdSpeakRequest, GetLangString(kTextSpeakRequest));
    const IUserTreeHost::AssistEntry assist = m_pHost->GetAssistEntry(user.userId);
    panel.AddItem(CmdRemoteAssist, GetLangString(assist.running ? kTextAssistEnd : kTextAssist));
    panel.EnableItem(CmdRemoteAssist, assist.enabled);
    panel.AddItem(CmdAskToLeave, GetLangString(kTextAskToLeave));
    panel.EnableItem(CmdFloor, user.audio != 0);
    panel.EnableItem(CmdBroadcastVideo, user.channelCount != 0 && user.videoBits != 0);
    // Only the chair removes somebody, and never himself.
    panel.EnableItem(CmdAskToLeave, m_pHost->IsSelfChairKind() && user.userId != SelfId());
    // The number of items varies with the request entry, so the height is taken from what was
    // really added.
    panel.SetLayoutCount(int(panel.Items().size()));
    PlacePanel(panel, int(panel.Items().size()), width);
}

// Returns 0 when there is no host to show the box, which is a different value from IDOK.
int CMyTreeCtrl::ShowMessage(const QString &text)
{
    return m_pHost ? m_pHost->ShowMessageBox(GetLangString(kTextCaption), text, 0) : 0;
}

// The one way to the conference manager for the context panel, the broadcast panel and the row
// buttons. It needs a target that is still in the model and a conference, then checks the rights,
// so the entries need not do so themselves. A case that ends in break hides the panels; one that
// returns leaves them open.
void CMyTreeCtrl::RunCommand(UINT id)
{
    const ParticipantItem *found = Target();
    XConfManager *conf = m_pHost ? m_pHost->GetConfManager() : nullptr;
    if (!found || !conf)
        return;
    // A copy, because a command may run a modal box or change the model, and the found item could
    // be gone before the command is finished.
    const ParticipantItem user = *found;
    const bool own = user.userId == SelfId();
    // Every command acts on others only for a privileged own user; his own presenter role
    // he may give back himself.
    if (!Privileged() && !(id == CmdPresenter && own && user.presenter == 2))
        return;
    switch (id) {
    case CmdFloor: FloorCommand(user); break;
    case CmdPresenter: PresenterCommand(user); break;
    // Kind 5 gets 0, every other kind gets 1, so the same command switches back and forth.
    case CmdTempAdmin: conf->CallCsSlot30(user.userId, user.kind != 5 ? 1 : 0); break;
    case CmdAskToLeave: AskToLeave(user); break;
    case CmdScreenControl: {
        const bool on = !m_model.HasScreenControl(user.userId);
        conf->SendConfCommandTo(user.userId, on ? 1 : 0);
        // The new state is noted here at once, so the next use of the command sends the opposite.
        m_model.SetScreenControl(user.userId, on);
        return;
    }
    case CmdLeaveQueue: conf->CallCsSlot11(user.userId, 0); return;
    // Goes through the row's broadcast button, so one channel switches at once and several open
    // the panel. For one channel RunCommand is entered a second time, with CmdBroadcastFirst.
    case CmdBroadcastVideo: {
        Node *node = m_model.FindUser(user.userId);
        RowAction(node, ZoneBroadcast);
        break;
    }
    case CmdDeviceSettings:
        m_pHost->ShowDeviceSettings(user.userId);
        break;
    case CmdPresenterRequest:
        if (m_pHost->ShowMessageBox(GetLangString(kTextPresenterRequest),
                                    GetLangString(kTextGrantPresenterQuestion), 1) != IDOK)
            break;
        m_pHost->SetRequestEntry(user.userId, 3);
        // The request is marked as granted either way, but a participant who is already presenter
        // is not given the role again.
        if (user.presenter != 2)
            conf->CallCsSlot11(user.userId, 1);
        break;
    case CmdSpeakRequest:
        m_pHost->SetRequestEntry(user.userId, 1);
        break;
    case CmdRemoteAssist:
        m_pHost->RemoteAssist(user.userId);
        break;
    // Returns without hiding the context panel, so that ShowVideoPanel can open beside it when
    // there are several channels.
    case CmdViewVideo: {
        RowAction(m_model.FindUser(user.userId), ZoneRow);
        if (m_pBroadcastPanel)
            m_pBroadcastPanel->ShowPanel(SW_HIDE);
        return;
    }
    default:
        // The distance from the first id of a range is the channel: CmdBroadcastFirst + 2 means
        // channel index 2.
        if (id >= CmdBroadcastFirst && id <= CmdBroadcastLast)
            BroadcastCommand(user, int(id - CmdBroadcastFirst));
        else if (id >= CmdReceiveFirst && id <= CmdReceiveLast)
            ReceiveCommand(user, int(id - CmdReceiveFirst));
        break;
    }
    HidePanels();
}

// Somebody who speaks (2) loses the floor. Any other state, an open request (1) included, gets it.
void CMyTreeCtrl::FloorCommand(const ParticipantItem &user)
{
    // The conference manager refuses a grant at the speaker limit and shows the limit.
    const uint8_t state = user.speak == 2 ? 0 : 2;
    m_pHost->GetConfManager()->AwardSpeek(user.userId, state);
}

// Giving back the own role is a call of its own. For others the second argument is 1 to grant the
// role and 0 to take it, so a participant in the queue is granted it.
void CMyTreeCtrl::PresenterCommand(const ParticipantItem &user)
{
    XConfManager *conf = m_pHost->GetConfManager();
    if (user.userId == SelfId() && user.presenter == 2)
        conf->CallCsSlot9or10();
    else
        conf->CallCsSlot11(user.userId, user.presenter != 2 ? 1 : 0);
}

// Switches one channel between broadcast and not. A channel without video is passed over without a
// message.
void CMyTreeCtrl::BroadcastCommand(const ParticipantItem &user, int channel)
{
    const uint8_t bit = uint8_t(1u << channel);
    if (!(user.videoBits & bit))
        return;
    const bool on = user.broadcastBits & bit;
    // A limit of 0 or less means none. It is tested only when switching on: at a limit of 4 with 4
    // channels out, a fifth is refused, but any of the four can still be switched off.
    const int limit = g_ConfParams.maxBroadcastVideos;
    if (!on && limit > 0 && m_model.CountFlaggedChannels() >= limit) {
        ShowMessage(GetLangString(kTextBroadcastLimit).replace(QLatin1String("%d"),
                                                               QString::number(limit)));
        return;
    }
    const uint16_t mediaId = uint16_t(user.userId + channel);
    XConfManager *conf = m_pHost->GetConfManager();
    // A channel going out to everybody is no longer previewed beside the panel.
    if (!on && m_pHost->GetPreviewMediaId() == mediaId)
        conf->SetUserRight(mediaId, 0, nullptr);
    conf->CallCsSlot22(mediaId, on ? 0 : 1);
}

void CMyTreeCtrl::ReceiveCommand(const ParticipantItem &user, int channel)
{
    if (user.userId == SelfId() || !(user.videoBits & (1u << channel)))
        return;
    // The last argument is the wanted state, the opposite of the present one: despite its name the
    // call is used here to switch the reception on (1) or off (0).
    const bool received = user.receiveBits & (1u << channel);
    m_pHost->GetConfManager()->IsValidMediaId(uint16_t(user.userId + channel), received ? 0 : 1);
}

// Repeats the conditions under which the context panel enables its entry, as the command can also
// come through RunCommand without that panel. Only an explicit OK removes the participant.
void CMyTreeCtrl::AskToLeave(const ParticipantItem &user)
{
    if (user.userId == SelfId())
        return;
    if (!m_pHost->IsSelfChairKind()) {
        ShowMessage(GetLangString(kTextChairOnlyRemoves));
        return;
    }
    const int answer = m_pHost->ShowMessageBox(GetLangString(kTextAskToLeave),
                                               GetLangString(kTextAskToLeaveQuestion), 1);
    if (answer != IDOK)
        return;
    // The call takes a narrow string. The pointer belongs to this local array and is valid only as
    // long as it lives.
    const QByteArray text = CTextConvert::ToMultiByte(GetLangString(kTextRemovedByChair));
    m_pHost->GetConfManager()->CallCsSlot19(user.userId, 5, text.constData());
}

// Runs from the timer, so it looks the target up again and gives up if he has gone or has fewer
// than two channels by now. Unlike the video panel it lists every channel and disables those
// without video.
void CMyTreeCtrl::ShowBroadcastPanel()
{
    const ParticipantItem *user = Target();
    if (!user || !m_pBroadcastPanel || user->channelCount < 2)
        return;
    CDlgPopSwitch &panel = *m_pBroadcastPanel;
    panel.RemoveAllItems();
    const int channels = std::min<int>(user->channelCount, 8);
    for (int i = 0; i < channels; ++i) {
        // For channel index 2 a running broadcast shows the switch-off text with a 3 after it;
        // otherwise text 1330 + 6 = 1336.
        const bool on = user->broadcastBits & (1u << i);
        const QString text = on ? QStringLiteral("%1%2").arg(GetLangString(kTextBroadcastOff)).arg(i + 1)
                                : GetLangString(kTextBroadcastChannel + 3 * unsigned(i));
        panel.AddItem(UINT(i + 1), text);
        panel.EnableItem(UINT(i + 1), (user->videoBits >> i) & 1);
    }
    panel.SetLayoutCount(channels);
    PlacePanel(panel, channels,
               Scaled(CConfigManger::Instance().GetUiValue() == 1 ? 169 : 139));
}

void CMyTreeCtrl::ShowTip(unsigned textId)
{
    // One tip per participant every five seconds.
    if (m_lastTip.isValid() && m_lastTipUser == m_targetId && m_lastTip.elapsed() < kTipRepeatMs)
        return;
    // The repeat limit goes by participant and not by text: a different tip for the same one is
    // held back as well.
    m_lastTipUser = m_targetId;
    m_lastTip.start();
    // A press on the tip arrives with the same kind as a choice in the video panel; with the flag
    // cleared it starts no preview.
    m_bChoosingChannel = false;
    m_tipText = GetLangString(textId);
    // Only the text is kept until then. OnTimer puts it into the tip panel and places that at the
    // last cursor position.
    SetTimer(kTimerTip, 100);
}
