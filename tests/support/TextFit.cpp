#include "support/TextFit.h"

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

// The text of w when it is cut; a null string when it fits or w shows no text.
QString CutText(const QWidget *w)
{
    if (const auto *label = dynamic_cast<const CTransparentStatic *>(w)) {
        const QString text = label->GetWindowText();
        if (text.isEmpty())
            return {};
        const bool cut = Squeezed(label->ShownLines().join(QString())) != Squeezed(text);
        // A label cut on purpose shows its whole text as its tooltip.
        if (label->IsCutOnPurpose())
            return cut && label->toolTip() != text ? text : QString();
        return cut ? text : QString();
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
        return shown.isEmpty() || shown == button->CaptionText() ? QString()
                                                                 : button->CaptionText();
    }
    if (const auto *button = dynamic_cast<const CZNGdiBtn *>(w))
        return button->text().isEmpty() || button->ShownText() == button->text() ? QString()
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
        return fits ? QString() : label->text();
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
