#include "support/TextFit.h"

#include "foundation/ConfigManger.h"
#include "foundation/LanguageTable.h"
#include "room/MyTreeCtrl.h"

#include "ui/ButtonCheck.h"
#include "ui/ControlNotify.h"
#include "ui/DlgPopSwitch.h"
#include "ui/EditXP.h"
#include "ui/QvPngButton.h"
#include "ui/TransparentStatic.h"
#include "ui/ZNGdiBtn.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QRegularExpression>
#include <QSet>
#include <QWidget>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace {

QString ClassName(const QWidget *w)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void *)> name(
        abi::__cxa_demangle(typeid(*w).name(), nullptr, nullptr, &status), std::free);
    return QString::fromLatin1(status == 0 && name ? name.get() : typeid(*w).name());
}

QString Squeezed(QString text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return text.remove(space);
}

// The texts of the language table (every language) that end in an ellipsis of their own
// ("Joining..."): shown whole, they are no cut.
const QSet<QString> &EllipsisTexts()
{
    static const QSet<QString> texts = [] {
        QSet<QString> found;
        CLanguageTable table;
        if (table.Load(CConfigManger::Instance().GetLanguageLibPath())) {
            for (const QString &text : table.Entries()) {
                const QString trimmed = text.trimmed();
                if (trimmed.endsWith(QChar(0x2026)) || trimmed.endsWith(QLatin1String("...")))
                    found.insert(trimmed);
            }
        }
        return found;
    }();
    return texts;
}

// A text shown with an ellipsis at its end that the program put there (a text cut to a number
// of characters before it was set): it looks whole to its control but is cut.
bool EndsInCut(const QString &shown)
{
    const QString trimmed = shown.trimmed();
    if (!trimmed.endsWith(QChar(0x2026)) && !trimmed.endsWith(QLatin1String("...")))
        return false;
    return !EllipsisTexts().contains(trimmed);
}

// Whether a control cut on purpose tells its whole text: its tooltip holds a longer text that
// starts with what shows before the ellipsis.
bool TipHoldsWhole(const QWidget *w, const QString &shown)
{
    QString start = shown.trimmed();
    while (start.endsWith(QChar(0x2026)) || start.endsWith(QLatin1Char('.')))
        start.chop(1);
    return w->toolTip().size() > start.size() && w->toolTip().startsWith(start);
}

// The text of w when it is cut; a null string when it fits or w shows no text.
QString CutText(const QWidget *w)
{
    if (const auto *label = dynamic_cast<const CTransparentStatic *>(w)) {
        const QString text = label->GetWindowText();
        if (text.isEmpty())
            return {};
        const bool cut = Squeezed(label->ShownLines().join(QString())) != Squeezed(text);
        // A label cut on purpose shows its whole text as its tooltip.
        if (label->IsCutOnPurpose()) {
            if (EndsInCut(text))
                return TipHoldsWhole(label, text) ? QString() : text;
            return cut && label->toolTip() != text ? text : QString();
        }
        return cut || EndsInCut(text) ? text : QString();
    }
    if (const auto *tree = dynamic_cast<const CMyTreeCtrl *>(w)) {
        // The tree paints its rows' texts: a name may be cut (the row's tip shows it whole),
        // a state word or a department's text is to fit.
        for (const CMyTreeCtrl::DrawnText &text : tree->DrawnTexts()) {
            if (!text.mayCut && (text.shown != text.whole || EndsInCut(text.shown)))
                return text.whole;
        }
        return {};
    }
    if (const auto *panel = dynamic_cast<const CDlgPopSwitch *>(w)) {
        // The pop-up panel paints its items' texts into their rows.
        const QFontMetricsF metrics = CDlgPopSwitch::LayerMetrics();
        for (const CButtonCheck *item : panel->Items()) {
            if (item->isVisibleTo(panel)
                && metrics.horizontalAdvance(item->text()) > item->width())
                return item->text();
        }
        return {};
    }
    // The panel's item buttons show no text of their own: the panel paints it (above).
    if (dynamic_cast<const CDlgPopSwitch *>(w->parentWidget()))
        return {};
    if (const auto *button = dynamic_cast<const CQvPngButton *>(w)) {
        // A short caption stands for the text, which shows as the tip.
        const QString shown = button->ShownText();
        if (shown.isEmpty())
            return {};
        const QString caption = button->CaptionText();
        if (button->IsCutOnPurpose()) {
            if (shown != caption || EndsInCut(caption))
                return button->toolTip() == caption || TipHoldsWhole(button, caption)
                           ? QString()
                           : caption;
            return {};
        }
        return shown == caption && !EndsInCut(caption) ? QString() : caption;
    }
    if (const auto *button = dynamic_cast<const CZNGdiBtn *>(w))
        return button->text().isEmpty()
                       || (button->ShownText() == button->text() && !EndsInCut(button->text()))
                   ? QString()
                   : button->text();
    if (const auto *edit = dynamic_cast<const CEditXP *>(w)) {
        if (!edit->IsCueShown() || edit->GetCueText().isEmpty())
            return {};
        return edit->ShownCue() == edit->GetCueText() ? QString() : edit->GetCueText();
    }
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
        if (label->text().isEmpty() || !label->pixmap().isNull())
            return {};
        const bool fits = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                            : label->sizeHint().width() <= label->width();
        return fits && !EndsInCut(label->text()) ? QString() : label->text();
    }
    if (const auto *button = qobject_cast<const QPushButton *>(w)) {
        if (button->text().isEmpty())
            return {};
        // The style's minimum width of a push button is no text of its own.
        const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        const int needed = button->fontMetrics().horizontalAdvance(button->text()) + 2 * margin;
        return needed <= button->width() ? QString() : button->text();
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
        if (button->text().isEmpty())
            return {};
        return button->sizeHint().width() <= button->width() ? QString() : button->text();
    }
    return {};
}

} // namespace

namespace TextFit {

QStringList CutTexts(const QWidget *root)
{
    QStringList cuts;
    QList<const QWidget *> widgets{root};
    for (const QWidget *child : root->findChildren<const QWidget *>())
        widgets << child;
    for (const QWidget *w : widgets) {
        // Windows inside root are checked on their own.
        if (w != root && (!w->isVisibleTo(root) || w->window() != root))
            continue;
        const QString text = CutText(w);
        if (text.isNull())
            continue;
        const QString name = w->objectName().isEmpty()
                                 ? QStringLiteral("#%1").arg(GetDlgCtrlID(w))
                                 : w->objectName();
        cuts << QStringLiteral("%1 %2 in %3: \"%4\" (%5 x %6)")
                    .arg(ClassName(w), name, ClassName(root), text)
                    .arg(w->width())
                    .arg(w->height());
    }
    return cuts;
}

} // namespace TextFit
