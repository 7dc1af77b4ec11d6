#include "SkinPainter.h"

#include "ui/ThemeIcons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <map>

namespace {

const QColor kAccent(0x33, 0x85, 0xED);
const QColor kAccentDark(0x25, 0x6C, 0xC9);
const QColor kGlyph(0x5F, 0x67, 0x73);
const QColor kLine(0xDD, 0xDD, 0xDD);
const QColor kSurface(0xFF, 0xFF, 0xFF);
const QColor kDanger(0xED, 0x4C, 0x5C);
const QColor kSuccess(0x40, 0xA2, 0x3E);

struct Ctx
{
    QPainter &p;
    const SkinPicture &s;
    QRectF r;  // logical rectangle
    QColor fg; // glyph colour for the state
    const ThemeIcons *icons = nullptr;
    bool *iconMissing = nullptr; // set when a theme icon cannot be painted
};

// A square box for glyphs, centred in the picture, with a small margin.
QRectF GlyphBox(const QRectF &r, qreal margin = 0.18)
{
    const qreal side = qMin(r.width(), r.height());
    const qreal m = side * margin;
    QRectF box(0, 0, side - 2 * m, side - 2 * m);
    box.moveCenter(r.center());
    return box;
}

void FillRounded(QPainter &p, const QRectF &r, qreal radius, const QBrush &brush,
                 const QColor &border = Qt::transparent)
{
    p.setPen(border.alpha() ? QPen(border, 1) : Qt::NoPen);
    p.setBrush(brush);
    p.drawRoundedRect(r, radius, radius);
}

// The square where a theme icon goes: the symbolic icons are drawn on a 16-unit grid, so they
// are placed at 16 (or a multiple of 8 in big pictures) on whole pixels.
QRectF ThemeIconBox(const QRectF &r)
{
    const int side = int(qMin(r.width(), r.height()));
    const int s = side >= 32 ? side * 2 / 3 / 8 * 8 : qMin(side, 16);
    return QRectF(r.left() + int((r.width() - s) / 2), r.top() + int((r.height() - s) / 2), s, s);
}

void PaintThemeIcon(const Ctx &c, const QString &name, const QColor &color)
{
    if (!c.icons || !c.icons->Paint(c.p, ThemeIconBox(c.r), name, color)) {
        if (c.iconMissing)
            *c.iconMissing = true;
    }
}

void DrawIcon(const Ctx &c)
{
    if (c.s.hover)
        FillRounded(c.p, c.r.adjusted(0.5, 0.5, -0.5, -0.5), 4, QColor(0xE8, 0xF1, 0xFD));
    PaintThemeIcon(c, c.s.icon, c.fg);
}

// An icon on a coloured title band: white, with a light plate under the pointer (red for close).
void DrawBarIcon(const Ctx &c)
{
    if (c.s.hover) {
        const bool close = c.s.icon == QLatin1String("window-close");
        FillRounded(c.p, c.r.adjusted(0.5, 0.5, -0.5, -0.5), 4,
                    close ? kDanger : QColor(255, 255, 255, 64));
    }
    PaintThemeIcon(c, c.s.icon, Qt::white);
}

void DrawPanel(const Ctx &c)
{
    // Dark plates: the full-screen bar's, and the notice tips' (1108), which carry white text.
    const bool dark = c.s.id == 436 || c.s.id == 1102 || c.s.id == 762 || c.s.id == 1108;
    const QRectF r = c.r.adjusted(0.5, 0.5, -0.5, -0.5);
    if (dark) {
        FillRounded(c.p, r, 6, QColor(0x2B, 0x2F, 0x36, 235));
        return;
    }
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, kSurface);
    g.setColorAt(1, QColor(0xF6, 0xF8, 0xFB));
    FillRounded(c.p, r, 6, g, kLine);
    // The log-in form's plates (594, 914) lie below the log-in window's own title band and
    // carry the logo and its caption at their top: no band of their own.
    const bool loginForm = c.s.id == 594 || c.s.id == 914;
    // The pop-up panels' plate (502) is stretched to any number of rows: a band of its own
    // showed as an empty highlighted first row.
    const bool popupPanel = c.s.id == 502;
    if (c.r.height() >= 200 && !loginForm && !popupPanel) {
        // a title band in the accent colour
        QPainterPath band;
        band.setFillRule(Qt::WindingFill); // the two shapes overlap: fill their union
        band.addRoundedRect(QRectF(r.left(), r.top(), r.width(), 31), 6, 6);
        band.addRect(QRectF(r.left(), r.top() + 12, r.width(), 19));
        c.p.setPen(Qt::NoPen);
        c.p.setBrush(kAccent);
        c.p.drawPath(band.simplified());
    }
}

void DrawButton(const Ctx &c)
{
    const QRectF r = c.r.adjusted(0.5, 0.5, -0.5, -0.5);
    const bool grey = c.s.id == 650 || c.s.id == 652 || c.s.id == 1210 || c.s.id == 1212;
    const bool refuse = c.s.id == 1162 || c.s.id == 1164;
    if (grey) {
        FillRounded(c.p, r, 4, c.s.hover ? QColor(0xEE, 0xEE, 0xEE) : kSurface,
                    QColor(0xC8, 0xC8, 0xC8));
    } else {
        // White captions go on these plates: the darker accent keeps them readable.
        const QColor base = refuse ? kDanger.darker(115) : kAccentDark;
        FillRounded(c.p, r, 4, c.s.hover ? base.darker(115) : base);
    }
}

void DrawClose(const Ctx &c)
{
    if (c.s.hover)
        FillRounded(c.p, c.r, c.r.width() / 2, kDanger);
    PaintThemeIcon(c, c.s.icon, c.s.hover ? QColor(Qt::white) : c.fg);
}

void DrawLogo(const Ctx &c)
{
    const qreal side = c.r.height();
    const bool withText = c.r.width() > side * 1.5;
    // The mark alone (a title band's small logo) stands in the middle of its picture.
    const qreal left = withText ? c.r.left() + 2 : c.r.center().x() - (side - 4) / 2;
    const QRectF mark(left, c.r.top() + 2, side - 4, side - 4);
    QLinearGradient g(mark.topLeft(), mark.bottomRight());
    g.setColorAt(0, kAccent.lighter(115));
    g.setColorAt(1, kAccentDark);
    FillRounded(c.p, mark, side * 0.22, g);
    const Ctx white{c.p, c.s, mark, Qt::white, c.icons, c.iconMissing};
    PaintThemeIcon(white, QStringLiteral("camera-web"), Qt::white);
    if (withText) {
        QFont font(QStringLiteral("Sans"));
        font.setPixelSize(int(side * 0.42));
        font.setBold(true);
        c.p.setFont(font);
        c.p.setPen(QColor(0x33, 0x33, 0x33));
        // language variants differ by their line of text
        const QString text = c.s.id == 1006 ? QStringLiteral("Meeting")
                           : c.s.id == 1008 ? QStringLiteral("視訊會議")
                           : c.s.id == 600  ? QStringLiteral("视频会议")
                                            : QStringLiteral("QV");
        c.p.drawText(QRectF(mark.right() + side * 0.2, c.r.top(), c.r.width() - mark.right(),
                            c.r.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text);
    }
}

void DrawHeader(const Ctx &c)
{
    QLinearGradient g(c.r.topLeft(), c.r.topRight());
    g.setColorAt(0, kAccentDark);
    g.setColorAt(1, kAccent.lighter(120));
    c.p.fillRect(c.r, g);
    c.p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    for (int i = 0; i < 6; ++i)
        c.p.drawEllipse(QPointF(c.r.right() - 30 * i, c.r.bottom()), 40.0 + 18 * i, 40.0 + 18 * i);
}

// The log-in window's background: a title band across the top for its window buttons, the
// form's light side on the right and, on the left, the program's picture: an accent panel with
// the camera of the conference.
void DrawLoginBackground(const Ctx &c)
{
    QLinearGradient body(c.r.topLeft(), c.r.bottomLeft());
    body.setColorAt(0, kSurface);
    body.setColorAt(1, QColor(0xF6, 0xF8, 0xFB));
    c.p.fillRect(c.r, body);
    // The left side ends before the form (which starts at 331 of 680, i.e. 48 %).
    const QRectF side(c.r.left(), c.r.top(), c.r.width() * 0.43, c.r.height());
    QLinearGradient accent(side.topLeft(), side.bottomRight());
    accent.setColorAt(0, kAccent.lighter(110));
    accent.setColorAt(1, kAccentDark);
    c.p.fillRect(side, accent);
    c.p.setClipRect(side);
    c.p.setPen(QPen(QColor(255, 255, 255, 36), 1));
    c.p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 7; ++i)
        c.p.drawEllipse(QPointF(side.left(), side.bottom()), 60.0 + 34 * i, 60.0 + 34 * i);
    c.p.setClipping(false);
    const qreal disc = side.width() * 0.42;
    const QRectF plate(side.center().x() - disc / 2, side.center().y() - disc / 2, disc, disc);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(255, 255, 255, 48));
    c.p.drawEllipse(plate);
    const qreal inset = disc * 0.1;
    const Ctx mark{c.p, c.s, plate.adjusted(inset, inset, -inset, -inset), Qt::white, c.icons,
                   c.iconMissing};
    PaintThemeIcon(mark, QStringLiteral("camera-web"), Qt::white);
    // The band of the window buttons.
    c.p.fillRect(QRectF(c.r.left(), c.r.top(), c.r.width(), 31), kAccent);
}

void DrawBubble(const Ctx &c)
{
    const bool own = c.s.id == 148;
    FillRounded(c.p, c.r.adjusted(0.5, 0.5, -0.5, -0.5), c.r.height() / 2,
                own ? QColor(0xD6, 0xE8, 0xFF) : QColor(0xF0, 0xF0, 0xF0),
                own ? QColor(0xB5, 0xD3, 0xFA) : kLine);
}

void DrawCheck(const Ctx &c)
{
    FillRounded(c.p, c.r.adjusted(1, 1, -1, -1), 3, kAccent);
    PaintThemeIcon(c, c.s.icon, Qt::white);
}

// Expanded and collapsed marks, documents and the small field icons: the theme icon alone.
void DrawPlainIcon(const Ctx &c)
{
    PaintThemeIcon(c, c.s.icon, c.fg);
}

void DrawFile(const Ctx &c)
{
    PaintThemeIcon(c, c.s.icon, kAccent);
}

void DrawArrowButton(const Ctx &c)
{
    FillRounded(c.p, c.r.adjusted(0.5, 0.5, -0.5, -0.5), 4, c.s.hover ? QColor(0xE8, 0xF1, 0xFD) : kSurface,
                kLine);
    PaintThemeIcon(c, c.s.icon, c.fg);
}

void DrawSlider(const Ctx &c)
{
    if (c.r.height() > c.r.width() * 2) {
        // the vertical track
        const QRectF track(c.r.center().x() - 2, c.r.top() + 2, 4, c.r.height() - 4);
        FillRounded(c.p, track, 2, kLine);
        FillRounded(c.p, QRectF(track.left(), track.center().y(), 4, track.height() / 2), 2, kAccent);
    } else {
        // the thumb
        FillRounded(c.p, c.r.adjusted(1, 1, -1, -1), c.r.width() / 2, Qt::white, kAccent);
    }
}

void DrawAvatar(const Ctx &c)
{
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(c.s.id == 1040 ? QColor(0x2B, 0x2F, 0x36) : QColor(0xE4, 0xE8, 0xEE));
    c.p.drawEllipse(c.r.adjusted(1, 1, -1, -1));
    PaintThemeIcon(c, QStringLiteral("avatar-default"), QColor(0x9A, 0xA3, 0xAF));
}

void DrawEmpty(const Ctx &c)
{
    // an empty tray: nothing to show
    const QRectF b = GlyphBox(c.r, 0.15);
    c.p.setPen(QPen(QColor(0xC3, 0xCA, 0xD4), 2));
    c.p.setBrush(QColor(0xF2, 0xF4, 0xF7));
    QPolygonF tray;
    tray << QPointF(b.left(), b.center().y()) << QPointF(b.left() + b.width() * 0.2, b.top() + b.height() * 0.15)
         << QPointF(b.right() - b.width() * 0.2, b.top() + b.height() * 0.15)
         << QPointF(b.right(), b.center().y()) << b.bottomRight() << b.bottomLeft();
    c.p.drawPolygon(tray);
    c.p.drawLine(QPointF(b.left(), b.center().y()), QPointF(b.right(), b.center().y()));
}

void DrawDot(const Ctx &c)
{
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(c.s.id == 918 ? kSuccess : kDanger);
    c.p.drawEllipse(c.r.adjusted(0.5, 0.5, -0.5, -0.5));
}

// The drawing tools' palette: a checked choice sits on an accent ring.
void DrawPaletteRing(const Ctx &c)
{
    if (!c.s.hover)
        return;
    c.p.setPen(QPen(kAccent, 1.5));
    c.p.setBrush(Qt::NoBrush);
    c.p.drawEllipse(c.r.adjusted(0.75, 0.75, -0.75, -0.75));
}

// "swatch:E53935": a pen colour of the palette.
void DrawSwatch(const Ctx &c)
{
    DrawPaletteRing(c);
    c.p.setPen(QPen(QColor(0xB0, 0xB6, 0xBE), 0.75));
    c.p.setBrush(QColor::fromRgb(c.s.param.toUInt(nullptr, 16)));
    c.p.drawEllipse(c.r.adjusted(3, 3, -3, -3));
}

// "pen:0".."pen:2": a line width of the palette, a dot growing with it.
void DrawPenSize(const Ctx &c)
{
    DrawPaletteRing(c);
    const qreal radius = 1.5 + 1.5 * c.s.param.toInt();
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(c.s.hover ? kAccent : kGlyph);
    c.p.drawEllipse(c.r.center(), radius, radius);
}

// "letter:0".."letter:2": a text size of the palette, a letter growing with it.
void DrawLetterSize(const Ctx &c)
{
    DrawPaletteRing(c);
    QFont font(QStringLiteral("Sans"));
    font.setBold(true);
    font.setPixelSize(int(c.r.height() * (0.4 + 0.15 * c.s.param.toInt())));
    c.p.setFont(font);
    c.p.setPen(c.s.hover ? kAccent : kGlyph);
    c.p.drawText(c.r, Qt::AlignCenter, QStringLiteral("A"));
}

void DrawBadge(const Ctx &c)
{
    FillRounded(c.p, c.r.adjusted(0.5, 0.5, -0.5, -0.5), c.r.height() / 2, QColor(0, 0, 0, 150));
    QFont font(QStringLiteral("Sans"));
    font.setPixelSize(int(c.r.height() * 0.55));
    c.p.setFont(font);
    c.p.setPen(Qt::white);
    const QString text = c.s.id == 1004 ? QStringLiteral("Rotating")
                       : c.s.id == 1010 ? QStringLiteral("輪巡中")
                                        : QStringLiteral("轮巡中");
    c.p.drawText(c.r, Qt::AlignCenter, text);
}

void DrawTab(const Ctx &c)
{
    // page tabs come in pairs: normal and selected
    const bool selected = (c.s.id / 2) % 2;
    const QRectF r = c.r.adjusted(0.5, 0.5, -0.5, 0);
    QPainterPath path;
    path.addRoundedRect(r, 5, 5);
    path.addRect(QRectF(r.left(), r.bottom() - 6, r.width(), 6));
    c.p.setPen(QPen(kLine, 1));
    c.p.setBrush(selected ? kSurface : QColor(0xEE, 0xF0, 0xF3));
    c.p.drawPath(path.simplified());
    if (selected)
        c.p.fillRect(QRectF(r.left() + 4, r.top(), r.width() - 8, 2), kAccent);
}

using KindFn = void (*)(const Ctx &);

const std::map<QString, KindFn> &Kinds()
{
    static const std::map<QString, KindFn> kinds = {
        {QStringLiteral("icon"), DrawIcon},
        {QStringLiteral("panel"), DrawPanel},
        {QStringLiteral("button"), DrawButton},
        {QStringLiteral("close"), DrawClose},
        {QStringLiteral("logo"), DrawLogo},
        {QStringLiteral("header"), DrawHeader},
        {QStringLiteral("loginbg"), DrawLoginBackground},
        {QStringLiteral("line"), [](const Ctx &c) { c.p.fillRect(c.r, kLine); }},
        {QStringLiteral("fill"), [](const Ctx &c) { c.p.fillRect(c.r, kAccent); }},
        {QStringLiteral("bubble"), DrawBubble},
        {QStringLiteral("check"), DrawCheck},
        {QStringLiteral("chevron"), DrawPlainIcon},
        {QStringLiteral("folder"), DrawPlainIcon},
        {QStringLiteral("file"), DrawFile},
        {QStringLiteral("prev"), DrawArrowButton},
        {QStringLiteral("next"), DrawArrowButton},
        {QStringLiteral("slider"), DrawSlider},
        {QStringLiteral("search"), DrawPlainIcon},
        {QStringLiteral("lock"), DrawPlainIcon},
        {QStringLiteral("user"), DrawPlainIcon},
        {QStringLiteral("hash"), DrawPlainIcon},
        {QStringLiteral("baricon"), DrawBarIcon},
        {QStringLiteral("avatar"), DrawAvatar},
        {QStringLiteral("empty"), DrawEmpty},
        {QStringLiteral("dot"), DrawDot},
        {QStringLiteral("badge"), DrawBadge},
        {QStringLiteral("tab"), DrawTab},
        {QStringLiteral("swatch"), DrawSwatch},
        {QStringLiteral("pen"), DrawPenSize},
        {QStringLiteral("letter"), DrawLetterSize},
    };
    return kinds;
}

QImage Canvas(int w, int h, int factor)
{
    QImage image(w * factor, h * factor, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

namespace SkinPainter {

bool IsKnownKind(const QString &kind)
{
    return Kinds().count(kind) != 0;
}

bool TakesThemeIcon(const QString &kind)
{
    static const QStringList kinds = {
        QStringLiteral("icon"),   QStringLiteral("baricon"), QStringLiteral("close"),
        QStringLiteral("check"),  QStringLiteral("chevron"), QStringLiteral("folder"),
        QStringLiteral("file"),   QStringLiteral("prev"),    QStringLiteral("next"),
        QStringLiteral("search"), QStringLiteral("lock"),    QStringLiteral("user"),
        QStringLiteral("hash")};
    return kinds.contains(kind);
}

bool TakesParameter(const QString &kind)
{
    static const QStringList kinds = {QStringLiteral("swatch"), QStringLiteral("pen"),
                                      QStringLiteral("letter")};
    return kinds.contains(kind);
}

QImage Draw(const SkinPicture &pic, int factor, const ThemeIcons &icons)
{
    QImage image = Canvas(pic.width, pic.height, factor);
    const auto it = Kinds().find(pic.kind);
    if (it == Kinds().end())
        return {};
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(factor, factor);
    bool iconMissing = false;
    const Ctx c{p, pic, QRectF(0, 0, pic.width, pic.height), pic.hover ? kAccent : kGlyph,
                &icons, &iconMissing};
    it->second(c);
    p.end();
    return iconMissing ? QImage() : image;
}

QImage DrawBitmap(unsigned id, const ThemeIcons &icons)
{
    // 86: list row background; 88 / 90: check box checked / unchecked (26 x 26);
    // 96: scroll bar parts; 98 / 100 / 102: left, middle and right of the three-part tip;
    // 151 / 152: the two row-state pictures of the user tree.
    switch (id) {
    case 86: {
        QImage img(4, 30, QImage::Format_RGB32);
        QPainter p(&img);
        QLinearGradient g(0, 0, 0, 30);
        g.setColorAt(0, QColor(0xF7, 0xF9, 0xFC));
        g.setColorAt(1, QColor(0xEC, 0xF0, 0xF5));
        p.fillRect(img.rect(), g);
        p.setPen(kLine);
        p.drawLine(0, 29, 3, 29);
        return img;
    }
    case 88:
    case 90: {
        QImage img(26, 26, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(4, 4, 18, 18);
        if (id == 88) {
            FillRounded(p, box, 3, kAccent);
            if (!icons.Paint(p, QRectF(6, 6, 14, 14), QStringLiteral("object-select"), Qt::white))
                return {};
        } else {
            FillRounded(p, box, 3, Qt::white, QColor(0xB0, 0xB6, 0xBE));
        }
        return img;
    }
    case 96: {
        // The scroll-bar skin: 9 columns (up, down, vertical thumb, vertical track, left,
        // right, horizontal thumb, horizontal track, corner) by 3 rows (normal, hover,
        // pressed) of 15-pixel cells.
        constexpr int kCell = 15;
        QImage img(9 * kCell, 3 * kCell, QImage::Format_RGB32);
        img.fill(QColor(0xF0, 0xF1, 0xF3));
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor arrows[3] = {kGlyph, kAccent, kAccentDark};
        const QColor thumbs[3] = {QColor(0xC1, 0xC7, 0xCF), QColor(0xA8, 0xB0, 0xBB), kAccent};
        const QColor plates[3] = {QColor(0xF0, 0xF1, 0xF3), QColor(0xE3, 0xE7, 0xEC),
                                  QColor(0xD5, 0xDB, 0xE3)};
        for (int row = 0; row < 3; ++row) {
            const qreal top = row * kCell;
            auto cell = [&](int column) { return QRectF(column * kCell, top, kCell, kCell); };
            // Arrows: a small triangle on a plate, pointing up, down, left and right.
            const int arrowColumns[4] = {0, 1, 4, 5};
            for (int a = 0; a < 4; ++a) {
                const QRectF r = cell(arrowColumns[a]);
                p.fillRect(r, plates[row]);
                const QPointF c = r.center();
                QPolygonF tri;
                switch (a) {
                case 0: tri << c + QPointF(-4, 2) << c + QPointF(4, 2) << c + QPointF(0, -2.5); break;
                case 1: tri << c + QPointF(-4, -2) << c + QPointF(4, -2) << c + QPointF(0, 2.5); break;
                case 2: tri << c + QPointF(2, -4) << c + QPointF(2, 4) << c + QPointF(-2.5, 0); break;
                default: tri << c + QPointF(-2, -4) << c + QPointF(-2, 4) << c + QPointF(2.5, 0); break;
                }
                p.setPen(Qt::NoPen);
                p.setBrush(arrows[row]);
                p.drawPolygon(tri);
            }
            // Thumbs: a rounded bar along the cell, leaving the 3-pixel caps round.
            FillRounded(p, cell(2).adjusted(3, 0, -3, 0), 3, thumbs[row]);
            FillRounded(p, cell(6).adjusted(0, 3, 0, -3), 3, thumbs[row]);
        }
        return img;
    }
    case 98:
    case 100:
    case 102: {
        // Drawn at the pieces' own size (caps 3 x 20, the middle stretched sideways only),
        // so that the one-pixel border survives the stretch.
        QImage img(id == 100 ? 4 : 3, 20, QImage::Format_RGB32);
        img.fill(QColor(0xFF, 0xFB, 0xE6));
        QPainter p(&img);
        p.setPen(QColor(0xE5, 0xC8, 0x6B));
        p.drawLine(0, 0, img.width(), 0);
        p.drawLine(0, 19, img.width(), 19);
        if (id == 98)
            p.drawLine(0, 0, 0, 19);
        if (id == 102)
            p.drawLine(2, 0, 2, 19);
        return img;
    }
    case 151:
    case 152: {
        QImage img(16, 16, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        if (!icons.Paint(p, QRectF(0, 0, 16, 16), QStringLiteral("system-users"),
                         id == 152 ? kAccent : kGlyph))
            return {};
        return img;
    }
    default:
        return {};
    }
}

QImage DrawCursor(unsigned id, int *hotX, int *hotY)
{
    if (id != 92)
        return {};
    // the drag cursor: an arrow with a small page
    QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPolygonF arrow;
    arrow << QPointF(1, 1) << QPointF(1, 19) << QPointF(6, 14) << QPointF(10, 22)
          << QPointF(13, 21) << QPointF(9, 13) << QPointF(15, 13);
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(Qt::black);
    p.drawPolygon(arrow);
    FillRounded(p, QRectF(16, 18, 12, 12), 2, QColor(Qt::white), kAccent);
    *hotX = 1;
    *hotY = 1;
    return img;
}

} // namespace SkinPainter
