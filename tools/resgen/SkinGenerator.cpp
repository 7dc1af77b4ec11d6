// Draws every skin picture of the catalogue into a folder and writes the resource collection
// file for rcc: png/<id>.png (and png/<id + 1>.png at double size), bmp/<id>.png, cur/<id>.png.
// Icons come from the symbolic icons of an installed icon theme.
//   qv_skingen <catalogue> <icon theme folder> <output folder>

#include "SkinCatalog.h"
#include "SkinPainter.h"
#include "ui/ThemeIcons.h"
#include "foundation/SkinBundleLayout.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

namespace {

// Writes one picture and lists it in the collection only after the save succeeded, so that rcc is
// not pointed at a file that failed. A null image, which SkinPainter returns when it cannot draw
// something, counts as a failure too.
bool Save(const QImage &image, const QString &dir, const QString &relative, QTextStream &qrc)
{
    const QString rel = relative.mid(1); // without the leading '/'
    if (image.isNull() || !image.save(dir + u'/' + rel, "PNG")) {
        std::fprintf(stderr, "qv_skingen: cannot write %s\n", qPrintable(rel));
        return false;
    }
    qrc << "    <file>" << rel << "</file>\n";
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: qv_skingen <catalogue> <icon theme folder> <output folder>\n");
        return 2;
    }
    QList<SkinPicture> pictures;
    QString error;
    if (!ReadSkinCatalog(QString::fromLocal8Bit(argv[1]), pictures, &error)) {
        std::fprintf(stderr, "qv_skingen: %s\n", qPrintable(error));
        return 1;
    }
    const ThemeIcons icons(QString::fromLocal8Bit(argv[2]));
    // A flag instead of an early return, so one run reports every missing icon. The check comes
    // before any output is made, so a wrong theme folder leaves the old output untouched.
    bool iconsFound = true;
    for (const SkinPicture &s : pictures) {
        if (!s.icon.isEmpty() && icons.FilePath(s.icon).isEmpty()) {
            std::fprintf(stderr, "qv_skingen: image %u: the icon theme %s has no icon %s\n", s.id,
                         argv[2], qPrintable(s.icon));
            iconsFound = false;
        }
    }
    if (!iconsFound)
        return 1;
    const QString out = QString::fromLocal8Bit(argv[3]);
    for (const char *sub : {"png", "bmp", "cur"})
        QDir().mkpath(out + u'/' + QLatin1String(sub));

    QFile qrcFile(out + QStringLiteral("/Skins.qrc"));
    if (!qrcFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "qv_skingen: cannot write the collection file\n");
        return 1;
    }
    // Declared after the file, so it is destroyed first and flushes its buffered text while the
    // file is still open.
    QTextStream qrc(&qrcFile);
    qrc << "<RCC>\n  <qresource prefix=\"/\">\n";
    // The &= below does not short-circuit: after a failure the remaining pictures are still drawn
    // and reported, and only the exit code tells of it.
    bool ok = true;
    for (const SkinPicture &s : pictures) {
        ok &= Save(SkinPainter::Draw(s, 1, icons), out, SkinBundleLayout::PngPath(s.id), qrc);
        // The catalogue reader keeps id + 1 free for this: picture 594 also yields 595 at twice
        // the width and height.
        ok &= Save(SkinPainter::Draw(s, 2, icons), out, SkinBundleLayout::PngPath(s.id + 1), qrc);
    }
    for (unsigned id : SkinBitmapIds())
        ok &= Save(SkinPainter::DrawBitmap(id, icons), out, SkinBundleLayout::BitmapPath(id), qrc);
    for (unsigned id : SkinCursorIds()) {
        int x = 0, y = 0;
        QImage cursor = SkinPainter::DrawCursor(id, &x, &y);
        // PNG has no hot spot field, so it travels as a text entry of the image, "1,1" for cursor
        // 92. It has to be set before the save.
        cursor.setText(QLatin1String(SkinBundleLayout::kCursorHotSpotKey),
                       QStringLiteral("%1,%2").arg(x).arg(y));
        ok &= Save(cursor, out, SkinBundleLayout::CursorPath(id), qrc);
    }
    qrc << "  </qresource>\n</RCC>\n";
    return ok ? 0 : 1;
}
