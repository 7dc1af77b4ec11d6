// The toolkit gallery: every skinned control in each of its states on one window.
//   toolkit-gallery [--scale FACTOR] [--screenshot FILE]
// With --screenshot the window is saved to FILE and the program ends (works offscreen).

#include "GalleryWindow.h"

#include "foundation/DisplayScale.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows every control of the skinned toolkit."));
    parser.addHelpOption();
    const QCommandLineOption shot(QStringLiteral("screenshot"),
                                  QStringLiteral("Save the window to <file> and quit."),
                                  QStringLiteral("file"));
    const QCommandLineOption scale(QStringLiteral("scale"),
                                   QStringLiteral("Display scale to draw with (default 1)."),
                                   QStringLiteral("factor"), QStringLiteral("1"));
    parser.addOption(shot);
    parser.addOption(scale);
    parser.process(app);

    bool ok = false;
    const double factor = parser.value(scale).toDouble(&ok);
    if (!ok || factor < 0.5 || factor > 4.0) {
        std::fprintf(stderr, "toolkit-gallery: bad scale \"%s\"\n", qPrintable(parser.value(scale)));
        return 2;
    }
    g_fExchangePW = factor;
    InitDefaultFonts(QStringLiteral("微软雅黑"));

    GalleryWindow window;
    window.setFocusPolicy(Qt::StrongFocus);
    window.show();
    window.setFocus();   // no edit holds the focus, so cue texts show

    if (parser.isSet(shot)) {
        const QString file = parser.value(shot);
        int result = 0;
        QTimer::singleShot(100, &window, [&] {
            if (!window.grab().save(file)) {
                std::fprintf(stderr, "toolkit-gallery: cannot write %s\n", qPrintable(file));
                result = 1;
            }
            app.quit();
        });
        app.exec();
        return result;
    }
    return app.exec();
}
