#pragma once

#include <QImage>
#include <QString>

// The own logo of a branded installation: when the skin configuration's own-logo flag is set,
// the log-in window, the conference list and the web portal take their logo and background
// from files in <program directory>logo/logo<skin number>/ instead of skin images. A file that
// is missing or cannot be read leaves the skin image in place.
class COwnLogo
{
public:
    // What the windows read of the configuration.
    struct Source
    {
        bool enabled = false;   // the own-logo flag
        QString exeDir;         // ends in '/'
        int skin = 0;           // the skin number
    };

    // The configuration object's values.
    static Source Current();

    // <exeDir>logo/logo<skin>/<fileName>
    static QString FilePath(const Source &source, const QString &fileName);
    // The log-in form's logo for a language index: logo1.png, logo1_e.png (1), logo1_f.png (2).
    static QString LoginLogoName(int language);

    // Loads the own file; a null image when the flag is off or the file cannot be read.
    static QImage Load(const Source &source, const QString &fileName);
    // The own file if it loads into keep (which must outlive the use of the result), else the
    // skin image skinId; null when neither exists.
    static const QImage *Choose(const Source &source, const QString &fileName, unsigned skinId,
                                QImage &keep);
};
