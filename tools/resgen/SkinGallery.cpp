// Renders every PNG image of a skin bundle with its id into one sheet, so that a person can
// look at them all.
//   qv_skingallery <Skins.rcc> <sheet.png>


#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QResource>

#include <algorithm>
#include <cstdio>

// Loads the pictures of the three bundle folders into one list, then paints them as a grid of
// labelled cells. Returns 2 for wrong arguments and 1 when the bundle cannot be registered or the
// sheet cannot be written.
int main(int argc, char *argv[])
{
    // Must be set before the application object is built, which picks its platform then; offscreen
    // needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: qv_skingallery <Skins.rcc> <sheet.png>\n");
        return 2;
    }
    // The bundle is mounted under its own root, so its files are found below ":/gallery/".
    const QString root = QStringLiteral("/gallery");
    if (!QResource::registerResource(QString::fromLocal8Bit(argv[1]), root)) {
        std::fprintf(stderr, "qv_skingallery: cannot open %s\n", argv[1]);
        return 1;
    }
    struct Item { QString label; QImage image; };
    QList<Item> items;
    for (const char *kind : {"png", "bmp", "cur"}) {
        QDir dir(QStringLiteral(":/gallery/") + QLatin1String(kind));
        QStringList names = dir.entryList(QDir::Files);
        // Sorts by the number before the first dot, so 98 comes before 100, which a text sort
        // would reverse.
        std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
            return a.section(u'.', 0, 0).toUInt() < b.section(u'.', 0, 0).toUInt();
        });
        for (const QString &name : names) {
            const QString id = name.section(u'.', 0, 0);
            const QString label = QLatin1String(kind) == QLatin1String("png")
                                      ? id : QLatin1String(kind) + u' ' + id;
            // A file that does not load gives a null image; its cell then shows only the
            // checkerboard and a "0x0" label.
            items.append({label, QImage(dir.filePath(name))});
        }
    }

    // Cells of one size; a big picture is shrunk to fit its cell.
    const int cell = 130, labelHeight = 18, columns = 12;
    // Rounds up so that a partly filled last row gets its space: 25 items give (25 + 11) / 12 = 3
    // rows.
    const int rows = int((items.size() + columns - 1) / columns);
    QImage sheet(columns * cell, rows * (cell + labelHeight), QImage::Format_RGB32);
    sheet.fill(QColor(0xE9, 0xEC, 0xF0));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QFont font(QStringLiteral("Sans"));
    font.setPixelSize(11);
    p.setFont(font);
    for (int i = 0; i < items.size(); ++i) {
        const QRect box((i % columns) * cell, (i / columns) * (cell + labelHeight), cell,
                        cell + labelHeight);
        // Leaves 118 x 122 pixels for the picture in a cell of 130 x 148, with the label strip
        // below it.
        const QRect area = box.adjusted(6, 6, -6, -labelHeight - 2);
        // A checkerboard of two greys: white glyphs and transparency show as well.
        for (int y = area.top(); y <= area.bottom(); y += 8)
            for (int x = area.left(); x <= area.right(); x += 8)
                p.fillRect(QRect(x, y, 8, 8).intersected(area),
                           ((x - area.left()) / 8 + (y - area.top()) / 8) % 2
                               ? QColor(0xC4, 0xCB, 0xD6) : QColor(0xDA, 0xDF, 0xE6));
        const QImage &img = items[i].image;
        // Only pictures larger than the area are scaled, so small ones keep their true pixels. One
        // of 236 x 118 is drawn at 118 x 59, while its label still gives the full size.
        QSize size = img.size();
        if (size.width() > area.width() || size.height() > area.height())
            size.scale(area.size(), Qt::KeepAspectRatio);
        QRect target(QPoint(), size);
        target.moveCenter(area.center());
        p.drawImage(target, img);
        p.setPen(QColor(0x33, 0x33, 0x33));
        p.drawText(QRect(box.left(), area.bottom() + 2, cell, labelHeight), Qt::AlignCenter,
                   QStringLiteral("%1  %2x%3").arg(items[i].label).arg(img.width())
                       .arg(img.height()));
    }
    p.end();
    if (!sheet.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "qv_skingallery: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%lld images\n", static_cast<long long>(items.size()));
    return 0;
}
