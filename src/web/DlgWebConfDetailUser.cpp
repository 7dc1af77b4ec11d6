/*
 * A small modal dialog that lists the members of a conference, one row per member. The controls
 * are created in the constructor, while their texts, places and rows are set in OnInitDialog. The
 * member vector is held by reference and must outlive the dialog.
 */
#include "web/DlgWebConfDetailUser.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "interfaces/RecordText.h"
#include "ui/QvPngButton.h"
#include "ui/TransparentStatic.h"

#include <QIcon>
#include <QImage>
#include <QListWidget>
#include <QPixmap>

CDlgWebConfDetailUser::CDlgWebConfDetailUser(const std::vector<ST_WEB_CONF_MEMBER> &members,
                                             QWidget *parent)
    : CDlgCommon(kTemplateId, parent)
    , m_members(members)
    , m_title(new CTransparentStatic(this))
    , m_close(new CQvPngButton(this, kCloseId))
    , m_list(new QListWidget(this))
{
}

void CDlgWebConfDetailUser::OnInitDialog()
{
    setGeometry(0, 0, Scaled(220), Scaled(350));
    m_title->SetAlignLeft();
    m_title->m_nVAlign = 1;
    m_title->SetTextColor(0xFFFFFF);
    m_title->SetWindowText(GetLangString(5363));
    m_title->setGeometry(Scaled(10), 0, Scaled(160), Scaled(32));
    CConfigManger &config = CConfigManger::Instance();
    m_close->SetImages(config.LoadPNG(162), config.LoadPNG(160));
    m_close->m_nFallbackGlyph = CQvPngButton::GlyphClose;
    m_close->SetWindowText(QString());
    m_close->SetTextColors(0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF);
    m_close->MoveWindow(Scaled(220 - 26), Scaled(8), Scaled(16), Scaled(16));
    QObject::connect(m_close, &QAbstractButton::clicked, this, [this] { EndDialog(IDOK); });
    // Starts below the 32 unit title and leaves one unit free at the left, right and bottom: 36 +
    // 313 = 349 of 350.
    m_list->setGeometry(Scaled(1), Scaled(36), Scaled(218), Scaled(350 - 37));
    m_list->setFrameShape(QFrame::NoFrame);
    // Loaded once and shared by the rows; if it is missing, they show the name alone.
    const QImage *icon = config.LoadPNG(858);
    for (const ST_WEB_CONF_MEMBER &member : m_members) {
        auto *row = new QListWidgetItem(RecordText::Wide(member.displayName), m_list);
        if (icon)
            row->setIcon(QIcon(QPixmap::fromImage(*icon)));
        // Only the height matters here, so the width is left at 0.
        row->setSizeHint(QSize(0, Scaled(24)));
    }
}
