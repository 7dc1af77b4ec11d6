#include "SkinPainter.h"

#include "ThemeIcons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <functional>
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

QPen GlyphPen(const Ctx &c, qreal width = 1.6)
{
    QPen pen(c.fg, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// A square box for glyphs, centred in the picture, with a small margin.
QRectF GlyphBox(const QRectF &r, qreal margin = 0.18)
{
    const qreal side = qMin(r.width(), r.height());
    const qreal m = side * margin;
    QRectF box(0, 0, side - 2 * m, side - 2 * m);
    box.moveCenter(r.center());
    return box;
}

// The glyphs that stand for the program's commands.
using GlyphFn = std::function<void(const Ctx &, const QRectF &)>;

void GlyphCamera(const Ctx &c, const QRectF &b)
{
    c.p.setPen(GlyphPen(c));
    c.p.setBrush(Qt::NoBrush);
    const QRectF body(b.left(), b.top() + b.height() * 0.25, b.width() * 0.68, b.height() * 0.5);
    c.p.drawRoundedRect(body, 2, 2);
    QPolygonF lens;
    lens << QPointF(body.right(), body.center().y() - 1)
         << QPointF(b.right(), body.top() + 1) << QPointF(b.right(), body.bottom() - 1)
         << QPointF(body.right(), body.center().y() + 1);
    c.p.drawPolygon(lens);
}

void GlyphMic(const Ctx &c, const QRectF &b)
{
    c.p.setPen(GlyphPen(c));
    c.p.setBrush(Qt::NoBrush);
    const qreal w = b.width() * 0.36;
    const QRectF capsule(b.center().x() - w / 2, b.top(), w, b.height() * 0.62);
    c.p.drawRoundedRect(capsule, w / 2, w / 2);
    QRectF arc(b.left() + b.width() * 0.16, b.top() + b.height() * 0.2, b.width() * 0.68,
               b.height() * 0.56);
    c.p.drawArc(arc, 200 * 16, 140 * 16);
    c.p.drawLine(QPointF(b.center().x(), arc.bottom()), QPointF(b.center().x(), b.bottom()));
}

void GlyphSpeaker(const Ctx &c, const QRectF &b)
{
    c.p.setPen(GlyphPen(c));
    c.p.setBrush(Qt::NoBrush);
    QPolygonF cone;
    cone << QPointF(b.left(), b.top() + b.height() * 0.35)
         << QPointF(b.left() + b.width() * 0.25, b.top() + b.height() * 0.35)
         << QPointF(b.left() + b.width() * 0.55, b.top() + b.height() * 0.1)
         << QPointF(b.left() + b.width() * 0.55, b.bottom() - b.height() * 0.1)
         << QPointF(b.left() + b.width() * 0.25, b.bottom() - b.height() * 0.35)
         << QPointF(b.left(), b.bottom() - b.height() * 0.35);
    c.p.drawPolygon(cone);
    c.p.drawArc(QRectF(b.left() + b.width() * 0.45, b.top() + b.height() * 0.25, b.width() * 0.35,
                       b.height() * 0.5),
                -60 * 16, 120 * 16);
    c.p.drawArc(QRectF(b.left() + b.width() * 0.45, b.top() + b.height() * 0.05, b.width() * 0.55,
                       b.height() * 0.9),
                -60 * 16, 120 * 16);
}

void GlyphChat(const Ctx &c, const QRectF &b)
{
    c.p.setPen(GlyphPen(c));
    c.p.setBrush(Qt::NoBrush);
    QPainterPath path;
    const QRectF bubble(b.left(), b.top() + b.height() * 0.08, b.width(), b.height() * 0.68);
    path.addRoundedRect(bubble, b.width() * 0.2, b.width() * 0.2);
    c.p.drawPath(path);
    QPolygonF tail;
    tail << QPointF(b.left() + b.width() * 0.25, bubble.bottom())
         << QPointF(b.left() + b.width() * 0.2, b.bottom())
         << QPointF(b.left() + b.width() * 0.45, bubble.bottom());
    c.p.drawPolyline(tail);
    for (int i = 0; i < 3; ++i) {
        c.p.drawPoint(QPointF(b.left() + b.width() * (0.3 + 0.2 * i), bubble.center().y()));
    }
}

void GlyphScreen(const Ctx &c, const QRectF &b)
{
    c.p.setPen(GlyphPen(c));
    c.p.setBrush(Qt::NoBrush);
    const QRectF screen(b.left(), b.top() + b.height() * 0.08, b.width(), b.height() * 0.62);
    c.p.drawRoundedRect(screen, 2, 2);
    c.p.drawLine(QPointF(b.center().x(), screen.bottom()), QPointF(b.center().x(), b.bottom() - 1));
    c.p.drawLine(QPointF(b.left() + b.width() * 0.28, b.bottom() - 1),
                 QPointF(b.right() - b.width() * 0.28, b.bottom() - 1));
    // an arrow out of the screen: sharing
    c.p.drawLine(QPointF(screen.center().x(), screen.bottom() - screen.height() * 0.2),
                 QPointF(screen.center().x(), screen.top() + screen.height() * 0.25));
    c.p.drawLine(QPointF(screen.center().x() - screen.height() * 0.2,
                         screen.top() + screen.height() * 0.45),
                 QPointF(screen.center().x(), screen.top() + screen.height() * 0.25));
    c.p.drawLine(QPointF(screen.center().x() + screen.height() * 0.2,
                         screen.top() + screen.height() * 0.45),
                 QPointF(screen.center().x(), screen.top() + screen.height() * 0.25));
}

void GlyphRecord(const Ctx &c, const QRectF &b)
{
    c.p.setPen(GlyphPen(c));
    c.p.setBrush(Qt::NoBrush);
    c.p.drawEllipse(b);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(c.s.hover ? c.fg : kDanger);
    c.p.drawEllipse(GlyphBox(b, 0.25));
}

void GlyphHand(const Ctx &c, const QRectF &b)
{
    c.p.setPen(GlyphPen(c));
    c.p.setBrush(Qt::NoBrush);
    const qreal fw = b.width() / 5.0;
    for (int i = 0; i < 4; ++i) {
        const qreal top = b.top() + (i == 0 || i == 3 ? b.height() * 0.15 : 0);
        const QRectF finger(b.left() + fw * (i + 0.6), top, fw * 0.8, b.height() * 0.6);
        c.p.drawRoundedRect(finger, fw * 0.4, fw * 0.4);
    }
    QRectF palm(b.left() + fw * 0.5, b.top() + b.height() * 0.45, fw * 4.1, b.height() * 0.55);
    c.p.drawRoundedRect(palm, fw, fw);
}

void GlyphLayout(const Ctx &c, const QRectF &b)
{
    c.p.setPen(GlyphPen(c, 1.4));
    c.p.setBrush(Qt::NoBrush);
    const qreal h = b.width() / 2.0;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            c.p.drawRoundedRect(QRectF(b.left() + x * h + 1, b.top() + y * h + 1, h - 2, h - 2), 1.5,
                                1.5);
}

void GlyphSettings(const Ctx &c, const QRectF &b)
{
    c.p.setPen(GlyphPen(c));
    c.p.setBrush(Qt::NoBrush);
    const QPointF o = b.center();
    const qreal r1 = b.width() * 0.5;
    const qreal r2 = b.width() * 0.36;
    QPolygonF gear;
    for (int i = 0; i < 32; ++i) {
        const qreal a = i * M_PI / 16.0;
        const qreal r = (i / 2) % 2 ? r2 : r1;
        gear << QPointF(o.x() + r * std::cos(a), o.y() + r * std::sin(a));
    }
    c.p.drawPolygon(gear);
    c.p.drawEllipse(o, b.width() * 0.14, b.width() * 0.14);
}

void GlyphUsers(const Ctx &c, const QRectF &b)
{
    c.p.setPen(GlyphPen(c));
    c.p.setBrush(Qt::NoBrush);
    c.p.drawEllipse(QRectF(b.left() + b.width() * 0.3, b.top(), b.width() * 0.4, b.height() * 0.42));
    QPainterPath body;
    body.moveTo(b.left() + b.width() * 0.05, b.bottom());
    body.cubicTo(b.left() + b.width() * 0.05, b.top() + b.height() * 0.5,
                 b.right() - b.width() * 0.05, b.top() + b.height() * 0.5,
                 b.right() - b.width() * 0.05, b.bottom());
    c.p.drawPath(body);
}

void GlyphDocument(const Ctx &c, const QRectF &b)
{
    c.p.setPen(GlyphPen(c));
    c.p.setBrush(Qt::NoBrush);
    const qreal fold = b.width() * 0.3;
    QPolygonF page;
    page << QPointF(b.left() + b.width() * 0.12, b.top())
         << QPointF(b.right() - b.width() * 0.12 - fold, b.top())
         << QPointF(b.right() - b.width() * 0.12, b.top() + fold)
         << QPointF(b.right() - b.width() * 0.12, b.bottom())
         << QPointF(b.left() + b.width() * 0.12, b.bottom());
    c.p.drawPolygon(page);
    for (int i = 0; i < 3; ++i) {
        const qreal y = b.top() + b.height() * (0.45 + 0.17 * i);
        c.p.drawLine(QPointF(b.left() + b.width() * 0.28, y), QPointF(b.right() - b.width() * 0.28, y));
    }
}

void GlyphPen_(const Ctx &c, const QRectF &b)
{
    c.p.setPen(GlyphPen(c));
    c.p.setBrush(Qt::NoBrush);
    QPolygonF pen;
    pen << QPointF(b.left(), b.bottom()) << QPointF(b.left() + b.width() * 0.08, b.bottom() - b.height() * 0.3)
        << QPointF(b.right() - b.width() * 0.25, b.top()) << QPointF(b.right(), b.top() + b.height() * 0.25)
        << QPointF(b.left() + b.width() * 0.3, b.bottom() - b.height() * 0.08);
    c.p.drawPolygon(pen);
}

void GlyphFullScreen(const Ctx &c, const QRectF &b)
{
    c.p.setPen(GlyphPen(c));
    const qreal k = b.width() * 0.32;
    const QPointF corners[4] = {b.topLeft(), b.topRight(), b.bottomRight(), b.bottomLeft()};
    const int dx[4] = {1, -1, -1, 1};
    const int dy[4] = {1, 1, -1, -1};
    for (int i = 0; i < 4; ++i) {
        c.p.drawLine(corners[i], corners[i] + QPointF(dx[i] * k, 0));
        c.p.drawLine(corners[i], corners[i] + QPointF(0, dy[i] * k));
    }
}

void GlyphExit(const Ctx &c, const QRectF &b)
{
    c.p.setPen(GlyphPen(c));
    c.p.setBrush(Qt::NoBrush);
    c.p.drawArc(b, 120 * 16, 300 * 16);
    c.p.drawLine(QPointF(b.center().x(), b.top() - 1), QPointF(b.center().x(), b.center().y()));
}

void GlyphBell(const Ctx &c, const QRectF &b)
{
    c.p.setPen(GlyphPen(c));
    c.p.setBrush(Qt::NoBrush);
    QPainterPath bell;
    bell.moveTo(b.left() + b.width() * 0.1, b.bottom() - b.height() * 0.2);
    bell.cubicTo(b.left() + b.width() * 0.25, b.top() + b.height() * 0.5, b.left() + b.width() * 0.1,
                 b.top(), b.center().x(), b.top());
    bell.cubicTo(b.right() - b.width() * 0.1, b.top(), b.right() - b.width() * 0.25,
                 b.top() + b.height() * 0.5, b.right() - b.width() * 0.1, b.bottom() - b.height() * 0.2);
    bell.closeSubpath();
    c.p.drawPath(bell);
    c.p.drawEllipse(QPointF(b.center().x(), b.bottom() - b.height() * 0.05), b.width() * 0.08,
                    b.width() * 0.08);
}

void GlyphPhone(const Ctx &c, const QRectF &b)
{
    c.p.setPen(GlyphPen(c, 2.0));
    c.p.setBrush(Qt::NoBrush);
    c.p.drawArc(QRectF(b.left(), b.top(), b.width() * 1.2, b.height() * 1.2), 90 * 16, 90 * 16);
    c.p.drawLine(b.topLeft() + QPointF(b.width() * 0.2, 0), b.topLeft() + QPointF(b.width() * 0.35, b.height() * 0.2));
    c.p.drawLine(b.bottomLeft() + QPointF(b.width() * 0.6, -b.height() * 0.35),
                 b.bottomLeft() + QPointF(b.width() * 0.85, -b.height() * 0.2));
}

void GlyphLock(const Ctx &c, const QRectF &b)
{
    c.p.setPen(GlyphPen(c));
    c.p.setBrush(Qt::NoBrush);
    const QRectF body(b.left() + b.width() * 0.1, b.top() + b.height() * 0.42, b.width() * 0.8,
                      b.height() * 0.58);
    c.p.drawRoundedRect(body, 2, 2);
    c.p.drawArc(QRectF(b.left() + b.width() * 0.25, b.top(), b.width() * 0.5, b.height() * 0.8), 0,
                180 * 16);
    c.p.drawLine(QPointF(b.left() + b.width() * 0.25, b.top() + b.height() * 0.4),
                 QPointF(b.left() + b.width() * 0.25, body.top()));
    c.p.drawLine(QPointF(b.right() - b.width() * 0.25, b.top() + b.height() * 0.4),
                 QPointF(b.right() - b.width() * 0.25, body.top()));
}

void GlyphHash(const Ctx &c, const QRectF &b)
{
    c.p.setPen(GlyphPen(c));
    for (int i = 0; i < 2; ++i) {
        const qreal x = b.left() + b.width() * (0.35 + 0.3 * i);
        c.p.drawLine(QPointF(x + b.width() * 0.06, b.top()), QPointF(x - b.width() * 0.06, b.bottom()));
        const qreal y = b.top() + b.height() * (0.35 + 0.3 * i);
        c.p.drawLine(QPointF(b.left(), y), QPointF(b.right(), y));
    }
}

void GlyphSearch(const Ctx &c, const QRectF &b)
{
    c.p.setPen(GlyphPen(c));
    c.p.setBrush(Qt::NoBrush);
    c.p.drawEllipse(QRectF(b.left(), b.top(), b.width() * 0.7, b.height() * 0.7));
    c.p.drawLine(QPointF(b.left() + b.width() * 0.6, b.top() + b.height() * 0.6), b.bottomRight());
}

void GlyphFolder(const Ctx &c, const QRectF &b)
{
    c.p.setPen(QPen(QColor(0xD9, 0x9A, 0x1E), 1));
    c.p.setBrush(QColor(0xF5, 0xC1, 0x42));
    QPainterPath path;
    path.moveTo(b.left(), b.top() + b.height() * 0.15);
    path.lineTo(b.left() + b.width() * 0.4, b.top() + b.height() * 0.15);
    path.lineTo(b.left() + b.width() * 0.5, b.top() + b.height() * 0.3);
    path.lineTo(b.right(), b.top() + b.height() * 0.3);
    path.lineTo(b.right(), b.bottom());
    path.lineTo(b.left(), b.bottom());
    path.closeSubpath();
    c.p.drawPath(path);
}

void GlyphStar(const Ctx &c, const QRectF &b)
{
    c.p.setPen(GlyphPen(c, 1.2));
    c.p.setBrush(c.s.hover ? c.fg : QColor(Qt::transparent));
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const qreal r = (i % 2 ? 0.22 : 0.5) * b.width();
        star << QPointF(b.center().x() + r * std::cos(a), b.center().y() + r * std::sin(a));
    }
    c.p.drawPolygon(star);
}

void GlyphRefresh(const Ctx &c, const QRectF &b)
{
    c.p.setPen(GlyphPen(c));
    c.p.setBrush(Qt::NoBrush);
    c.p.drawArc(b, 30 * 16, 300 * 16);
    const QPointF tip(b.center().x() + b.width() / 2 * std::cos(M_PI / 6),
                      b.center().y() - b.height() / 2 * std::sin(M_PI / 6));
    c.p.drawLine(tip, tip + QPointF(0, -b.height() * 0.28));
    c.p.drawLine(tip, tip + QPointF(-b.width() * 0.28, 0));
}

void GlyphPlus(const Ctx &c, const QRectF &b)
{
    c.p.setPen(GlyphPen(c, 2.0));
    c.p.drawLine(QPointF(b.center().x(), b.top()), QPointF(b.center().x(), b.bottom()));
    c.p.drawLine(QPointF(b.left(), b.center().y()), QPointF(b.right(), b.center().y()));
}

void GlyphCheck(const Ctx &c, const QRectF &b)
{
    c.p.setPen(GlyphPen(c, 2.0));
    c.p.setBrush(Qt::NoBrush);
    QPolygonF tick;
    tick << QPointF(b.left(), b.center().y()) << QPointF(b.left() + b.width() * 0.38, b.bottom() - b.height() * 0.1)
         << QPointF(b.right(), b.top() + b.height() * 0.1);
    c.p.drawPolyline(tick);
}

void GlyphArrow(const Ctx &c, const QRectF &b, bool right)
{
    c.p.setPen(GlyphPen(c, 2.0));
    const qreal x0 = right ? b.left() + b.width() * 0.3 : b.right() - b.width() * 0.3;
    const qreal x1 = right ? b.right() - b.width() * 0.25 : b.left() + b.width() * 0.25;
    c.p.drawLine(QPointF(x0, b.top()), QPointF(x1, b.center().y()));
    c.p.drawLine(QPointF(x1, b.center().y()), QPointF(x0, b.bottom()));
}

const std::vector<GlyphFn> &Glyphs()
{
    static const std::vector<GlyphFn> glyphs = {
        GlyphCamera, GlyphMic, GlyphSpeaker, GlyphChat, GlyphScreen, GlyphRecord, GlyphHand,
        GlyphLayout, GlyphSettings, GlyphUsers, GlyphDocument, GlyphPen_, GlyphFullScreen,
        GlyphExit, GlyphBell, GlyphPhone, GlyphLock, GlyphStar, GlyphRefresh, GlyphPlus};
    return glyphs;
}

// A pair of ids (a normal image and its hover image) shares one glyph.
const GlyphFn &GlyphFor(unsigned id)
{
    const auto &glyphs = Glyphs();
    return glyphs[(id / 4) % glyphs.size()];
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
    if (!c.s.icon.isEmpty())
        PaintThemeIcon(c, c.s.icon, c.fg);
    else
        GlyphFor(c.s.id)(c, GlyphBox(c.r, 0.2));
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
    const bool dark = c.s.id == 436 || c.s.id == 1102 || c.s.id == 762;
    const QRectF r = c.r.adjusted(0.5, 0.5, -0.5, -0.5);
    if (dark) {
        FillRounded(c.p, r, 6, QColor(0x2B, 0x2F, 0x36, 235));
        return;
    }
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, kSurface);
    g.setColorAt(1, QColor(0xF6, 0xF8, 0xFB));
    FillRounded(c.p, r, 6, g, kLine);
    if (c.r.height() >= 200) {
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
    PaintThemeIcon(c, QStringLiteral("window-close"), c.s.hover ? QColor(Qt::white) : c.fg);
}

void DrawLogo(const Ctx &c)
{
    const qreal side = c.r.height();
    const QRectF mark(c.r.left() + 2, c.r.top() + 2, side - 4, side - 4);
    QLinearGradient g(mark.topLeft(), mark.bottomRight());
    g.setColorAt(0, kAccent.lighter(115));
    g.setColorAt(1, kAccentDark);
    FillRounded(c.p, mark, side * 0.22, g);
    Ctx white{c.p, c.s, c.r, Qt::white};
    GlyphCamera(white, GlyphBox(mark, 0.22));
    if (c.r.width() > side * 1.5) {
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
    Ctx white{c.p, c.s, c.r, Qt::white};
    GlyphCheck(white, GlyphBox(c.r, 0.28));
}

void DrawChevron(const Ctx &c)
{
    // expanded: pointing down; collapsed: pointing right
    const bool down = c.s.id == 874 || c.s.id == 1100;
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(c.fg);
    const QRectF b = GlyphBox(c.r, 0.25);
    QPolygonF tri;
    if (down)
        tri << b.topLeft() + QPointF(0, b.height() * 0.2) << b.topRight() + QPointF(0, b.height() * 0.2)
            << QPointF(b.center().x(), b.bottom() - b.height() * 0.15);
    else
        tri << b.topLeft() + QPointF(b.width() * 0.2, 0) << b.bottomLeft() + QPointF(b.width() * 0.2, 0)
            << QPointF(b.right() - b.width() * 0.15, b.center().y());
    c.p.drawPolygon(tri);
}

void DrawFile(const Ctx &c)
{
    Ctx blue{c.p, c.s, c.r, kAccent};
    GlyphDocument(blue, GlyphBox(c.r, 0.05));
}

void DrawArrowButton(const Ctx &c, bool right)
{
    FillRounded(c.p, c.r.adjusted(0.5, 0.5, -0.5, -0.5), 4, c.s.hover ? QColor(0xE8, 0xF1, 0xFD) : kSurface,
                kLine);
    GlyphArrow(c, GlyphBox(c.r, 0.32), right);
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
        {QStringLiteral("bubble"), DrawBubble},
        {QStringLiteral("check"), DrawCheck},
        {QStringLiteral("chevron"), DrawChevron},
        {QStringLiteral("folder"), [](const Ctx &c) { GlyphFolder(c, GlyphBox(c.r, 0.05)); }},
        {QStringLiteral("file"), DrawFile},
        {QStringLiteral("prev"), [](const Ctx &c) { DrawArrowButton(c, false); }},
        {QStringLiteral("next"), [](const Ctx &c) { DrawArrowButton(c, true); }},
        {QStringLiteral("slider"), DrawSlider},
        {QStringLiteral("search"), [](const Ctx &c) { GlyphSearch(c, GlyphBox(c.r, 0.15)); }},
        {QStringLiteral("lock"), [](const Ctx &c) { GlyphLock(c, GlyphBox(c.r, 0.12)); }},
        {QStringLiteral("user"),
         [](const Ctx &c) { PaintThemeIcon(c, QStringLiteral("avatar-default"), c.fg); }},
        {QStringLiteral("hash"), [](const Ctx &c) { GlyphHash(c, GlyphBox(c.r, 0.15)); }},
        {QStringLiteral("baricon"), DrawBarIcon},
        {QStringLiteral("avatar"), DrawAvatar},
        {QStringLiteral("empty"), DrawEmpty},
        {QStringLiteral("dot"), DrawDot},
        {QStringLiteral("badge"), DrawBadge},
        {QStringLiteral("tab"), DrawTab},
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
    return kind == QLatin1String("icon") || kind == QLatin1String("baricon");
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

QImage DrawBitmap(unsigned id)
{
    // 86: list row background; 88 / 90: check box checked / unchecked (26 x 26);
    // 96: scroll bar parts; 98 / 100 / 102: left, middle and right of the three-part tip;
    // 151 / 152: the two row-state pictures of the user tree.
    SkinPicture s;
    s.id = id;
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
        s.hover = id == 88;
        const Ctx c{p, s, QRectF(4, 4, 18, 18), Qt::white};
        if (id == 88) {
            FillRounded(p, c.r, 3, kAccent);
            GlyphCheck(c, GlyphBox(c.r, 0.25));
        } else {
            FillRounded(p, c.r, 3, Qt::white, QColor(0xB0, 0xB6, 0xBE));
        }
        return img;
    }
    case 96: {
        // arrow up, arrow down, thumb, track: four 18 x 18 cells in a row
        QImage img(72, 18, QImage::Format_RGB32);
        img.fill(QColor(0xF3, 0xF4, 0xF6));
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        const Ctx up{p, s, QRectF(0, 0, 18, 18), kGlyph};
        p.setPen(GlyphPen(up, 1.5));
        p.drawLine(QPointF(5, 11), QPointF(9, 7));
        p.drawLine(QPointF(9, 7), QPointF(13, 11));
        p.drawLine(QPointF(23, 7), QPointF(27, 11));
        p.drawLine(QPointF(27, 11), QPointF(31, 7));
        FillRounded(p, QRectF(41, 2, 8, 14), 4, QColor(0xC1, 0xC7, 0xCF));
        return img;
    }
    case 98:
    case 100:
    case 102: {
        QImage img(id == 100 ? 4 : 10, 30, QImage::Format_RGB32);
        img.fill(QColor(0xFF, 0xFB, 0xE6));
        QPainter p(&img);
        p.setPen(QColor(0xE5, 0xC8, 0x6B));
        p.drawLine(0, 0, img.width(), 0);
        p.drawLine(0, 29, img.width(), 29);
        if (id == 98)
            p.drawLine(0, 0, 0, 29);
        if (id == 102)
            p.drawLine(9, 0, 9, 29);
        return img;
    }
    case 151:
    case 152: {
        QImage img(16, 16, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        s.hover = id == 152;
        const Ctx c{p, s, QRectF(0, 0, 16, 16), id == 152 ? kAccent : kGlyph};
        GlyphUsers(c, GlyphBox(c.r, 0.15));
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
