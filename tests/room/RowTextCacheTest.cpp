// The participant tree's row texts drawn from their cached layouts look exactly as drawText draws
// them (a name that fits, centred state words, rows lower and taller than the line, other
// scripts, a second paint from the cache), a text too wide is left to the caller, and a change
// of font lays the texts out afresh.
#include "room/RowTextCache.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

constexpr int kLine = Qt::AlignVCenter | Qt::TextSingleLine;

QImage Canvas()
{
    QImage image(360, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// What the tree drew before it kept layouts: the text cut to its width, drawn by drawText.
QImage DrawnByQt(const QFont &font, const QRect &rect, int flags, const QString &text)
{
    QImage image = Canvas();
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(QColor(20, 40, 200));
    painter.drawText(rect, flags, painter.fontMetrics().elidedText(text, Qt::ElideRight,
                                                                   rect.width()));
    return image;
}

QImage DrawnByCache(CRowTextCache &cache, const QFont &font, const QRect &rect, int flags,
                    const QString &text, bool *fits)
{
    QImage image = Canvas();
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(QColor(20, 40, 200));
    *fits = cache.DrawIfFits(painter, rect, flags, text);
    return image;
}

TEST(RowTextCache, DrawsAsDrawTextDoes)
{
    const QStringList texts = {QStringLiteral("Guest 12"), QStringLiteral("Guest 999 (Me)"),
                               QStringLiteral("\u00dcn\u00efc\u00f6d\u00e9 \u014aame"),
                               QStringLiteral("\u540d\u5b57\u6d4b\u8bd5"),
                               QStringLiteral("\u0645\u0631\u062d\u0628\u0627"),
                               QStringLiteral("  spaced  ")};
    // A user row's name, a speaker row's word, a row lower than the line, a plain row.
    const QList<QRect> rects = {QRect(30, 5, 200, 21), QRect(31, 3, 120, 36),
                                QRect(10, 0, 90, 12), QRect(7, 9, 300, 17)};
    for (const int points : {9, 12}) {
        for (const bool bold : {false, true}) {
            QFont font = QApplication::font();
            font.setPointSize(points);
            font.setBold(bold);
            CRowTextCache cache;
            for (const int paint : {1, 2}) {
                for (const QString &text : texts) {
                    for (const QRect &rect : rects) {
                        for (const int align : {int(Qt::AlignLeft), int(Qt::AlignHCenter)}) {
                            const int flags = kLine | align;
                            if (QFontMetrics(font).horizontalAdvance(text) > rect.width())
                                continue;
                            bool fits = false;
                            const QImage cached =
                                DrawnByCache(cache, font, rect, flags, text, &fits);
                            const QString what = QStringLiteral("'%1' %2pt bold %3 in %4x%5, "
                                                                "align %6, paint %7")
                                                     .arg(text).arg(points).arg(bold)
                                                     .arg(rect.width()).arg(rect.height())
                                                     .arg(align).arg(paint);
                            EXPECT_TRUE(fits) << what.toStdString();
                            EXPECT_EQ(cached, DrawnByQt(font, rect, flags, text))
                                << what.toStdString();
                        }
                    }
                }
            }
        }
    }
}

TEST(RowTextCache, LeavesWhatItCannotDrawToTheCaller)
{
    CRowTextCache cache;
    const QFont font = QApplication::font();
    const QRect rect(10, 5, 80, 21);
    struct Case
    {
        const char *what;
        QString text;
        int flags;
    };
    const Case cases[] = {
        {"too wide", QStringLiteral("A participant name far too long for its row"), kLine},
        {"two lines", QStringLiteral("Ann\nBob"), kLine},
        {"a tab", QStringLiteral("Ann\tBob"), kLine},
        {"right-aligned", QStringLiteral("Ann"), kLine | Qt::AlignRight},
        {"at the top", QStringLiteral("Ann"), Qt::AlignTop | Qt::TextSingleLine},
    };
    for (const Case &c : cases) {
        bool fits = true;
        const QImage image = DrawnByCache(cache, font, rect, c.flags, c.text, &fits);
        EXPECT_FALSE(fits) << c.what;
        EXPECT_EQ(image, Canvas()) << c.what << ": drew something";
    }
}

TEST(RowTextCache, LaysTextsOutAgainInANewFont)
{
    CRowTextCache cache;
    const QRect rect(10, 5, 300, 40);
    const QString text = QStringLiteral("Guest 7");
    QFont small = QApplication::font();
    small.setPointSize(9);
    QFont large = small;
    large.setPointSize(16);
    bool fits = false;
    DrawnByCache(cache, small, rect, kLine, text, &fits);
    const QImage inLarge = DrawnByCache(cache, large, rect, kLine, text, &fits);
    EXPECT_EQ(inLarge, DrawnByQt(large, rect, kLine, text));
    // Texts no longer drawn are forgotten; one drawn again comes back the same.
    cache.DropUndrawn();
    cache.DropUndrawn();
    EXPECT_EQ(DrawnByCache(cache, large, rect, kLine, text, &fits),
              DrawnByQt(large, rect, kLine, text));
}

} // namespace
