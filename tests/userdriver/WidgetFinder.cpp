/*
 * Turns a selector into one widget, or one row painted by a widget, and lists windows, widgets and
 * rows as text. Find splits the selector at unquoted slashes, parses each piece into a Part and
 * asks Candidates for the matches; the chosen match becomes the root for the next piece.
 * Candidates compares widgets through Matches and, for quoted captions, also the rows that ItemsOf
 * yields. Shown decides which matches come first, and Text supplies a widget's caption for both
 * matching and listing. No result is kept between calls, so a lookup sees the widgets as they are
 * at that moment.
 */
#include "WidgetFinder.h"

#include "room/MyTreeCtrl.h"
#include "ui/DocPageBtn.h"
#include "ui/LabelText.h"
#include "ui/TransparentStatic.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextEdit>
#include <QWindow>

#include <cxxabi.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

namespace WidgetFinder {

namespace {

QString Plain(QString text)
{
    // A mnemonic's '&' and a menu item's shortcut after a tab are not what the user reads.
    const qsizetype tab = text.indexOf(u'\t');
    if (tab >= 0)
        text.truncate(tab);
    // A doubled ampersand is parked as character 1 while the single ones are removed, then comes
    // back as one: "Save && &Quit" becomes "Save & Quit". Removing them first would lose the
    // literal one too.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

QString Geometry(const QRect &r)
{
    return QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A row or entry that a widget paints itself.
struct Item
{
    QWidget *widget;     // the widget the rectangle belongs to
    // In the coordinates of the widget above, which is the viewport for item views and the
    // participant tree.
    QRect rect;
    QString text;
    bool enabled;
    bool checked;
};

// Walks the model depth first: the cells of a row, then the rows below it, so the items come in
// the order a fully expanded tree would show them.
void ModelItems(QAbstractItemView *view, const QModelIndex &parent, std::vector<Item> &items)
{
    QAbstractItemModel *model = view->model();
    if (!model)
        return;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        for (int column = 0; column < model->columnCount(parent); ++column) {
            const QModelIndex index = model->index(row, column, parent);
            const QRect rect = view->visualRect(index);
            // An empty rectangle means the view gives the cell no place, as under a collapsed tree
            // node. A model without check boxes returns an invalid check state, which reads as 0
            // and so as unchecked; a partly checked cell counts as unchecked too.
            if (!rect.isEmpty())
                items.push_back({view->viewport(), rect, index.data().toString(),
                                 (model->flags(index) & Qt::ItemIsEnabled) != 0,
                                 index.data(Qt::CheckStateRole).toInt() == Qt::Checked});
        }
        // By Qt's convention child rows hang under column 0, so the other columns are not asked
        // for children.
        const QModelIndex first = model->index(row, 0, parent);
        if (model->hasChildren(first))
            ModelItems(view, first, items);
    }
}

// A widget of any other kind gives an empty list, so callers need not test the kind first.
std::vector<Item> ItemsOf(QWidget *widget)
{
    std::vector<Item> items;
    if (auto *menu = qobject_cast<QMenu *>(widget)) {
        for (QAction *action : menu->actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            items.push_back({menu, menu->actionGeometry(action), Plain(action->text()),
                             action->isEnabled(), action->isChecked()});
        }
    } else if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
        ModelItems(view, view->rootIndex(), items);
    } else if (auto *tree = dynamic_cast<CMyTreeCtrl *>(widget)) {
        const CParticipantTree &model = tree->Model();
        const std::vector<CParticipantTree::Node *> nodes = model.VisibleNodes();
        for (size_t row = 0; row < nodes.size(); ++row) {
            const CParticipantTree::Node *node = nodes[row];
            // RowRect is given the position in VisibleNodes; sorting or filtering that list
            // beforehand would pair a name with another row's rectangle. These rows have no state
            // of their own: they are enabled with the whole tree and never checked.
            items.push_back({tree->viewport(), tree->RowRect(int(row)),
                             node->isDepartment ? model.DepartmentText(node) : node->user.name,
                             tree->isEnabled(), false});
        }
    }
    return items;
}

// One parsed piece of a selector. The defaults make a bare word mean the first match by name.
struct Part
{
    enum Kind { Name, Caption, ControlId } kind = Name;
    QString value;
    int index = 0;
};

// The index is cut off first because it stands after the closing quote: "Save"[2] gives index 2,
// then the caption Save. A bracket inside the quotes stays text, since the pattern wants it at the
// very end. An empty piece, an empty pair of quotes or a lone # gives nothing.
std::optional<Part> ParsePart(QString text)
{
    Part part;
    static const QRegularExpression indexed(QStringLiteral("^(.*)\\[(\\d+)\\]$"));
    const QRegularExpressionMatch match = indexed.match(text);
    if (match.hasMatch()) {
        text = match.captured(1);
        part.index = match.captured(2).toInt();
    }
    if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"')) {
        part.kind = Part::Caption;
        part.value = text.mid(1, text.size() - 2);
    } else if (text.startsWith(u'#')) {
        part.kind = Part::ControlId;
        part.value = text.mid(1);
    } else {
        part.value = text;
    }
    if (part.value.isEmpty())
        return std::nullopt;
    return part;
}

// Splits at the '/' that are outside quotes.
QStringList SplitSelector(const QString &selector)
{
    // The quotes stay in the pieces because ParsePart tells a caption by them: "a/b"/OK gives
    // "a/b", still quoted, and OK. An empty selector gives one empty piece, which ParsePart
    // rejects.
    QStringList parts;
    QString current;
    bool quoted = false;
    for (const QChar c : selector) {
        if (c == u'"')
            quoted = !quoted;
        if (c == u'/' && !quoted) {
            parts << current;
            current.clear();
        } else {
            current += c;
        }
    }
    parts << current;
    return parts;
}

bool Matches(const QWidget *widget, const Part &part)
{
    switch (part.kind) {
    case Part::Name:
        // ClassName also finds a class without Q_OBJECT, whose meta object reports the nearest
        // base that has it. Such a subclass of QPushButton answers to its own name and to
        // QPushButton.
        return widget->objectName() == part.value || ClassName(widget) == part.value
               || QLatin1String(widget->metaObject()->className()) == part.value;
    case Part::Caption:
        // Only the widget's text goes through Plain; a button labelled "&OK" is asked for as "OK".
        return Plain(Text(widget)) == part.value;
    case Part::ControlId:
        // A widget without the property gives an empty string, which cannot match because
        // ParsePart lets no empty value through.
        return widget->property("qvCtrlId").toString() == part.value;
    }
    return false;
}

// The windows to search, the ones a user sees first: the open pop-up, the active window, the
// other shown windows, then the hidden ones.
std::vector<QWidget *> SearchOrder()
{
    std::vector<QWidget *> shown;
    std::vector<QWidget *> hidden;
    QWidget *popup = QApplication::activePopupWidget();
    QWidget *active = QApplication::activeWindow();
    if (popup)
        shown.push_back(popup);
    // The pop-up can be the active window as well; this test keeps it from entering the list
    // twice.
    if (active && active != popup)
        shown.push_back(active);
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top == popup || top == active)
            continue;
        (top->isVisible() ? shown : hidden).push_back(top);
    }
    shown.insert(shown.end(), hidden.begin(), hidden.end());
    return shown;
}

// The index of a Part counts through the shown matches and then the hidden ones. includeRoots is
// true for the first piece, where a window itself may match; later the root is the previous match,
// and counting it again would let QWidget/QWidget find the same widget twice.
std::vector<Target> Candidates(const std::vector<QWidget *> &roots, const Part &part,
                               bool includeRoots)
{
    std::vector<Target> shown;
    std::vector<Target> hidden;
    const auto consider = [&](QWidget *widget) {
        if (Matches(widget, part)) {
            Target target{widget, widget->rect(), Text(widget), false, widget->isEnabled(),
                          false};
            // Tested ahead of QAbstractButton, so GetCheck decides for a tab whatever else its
            // class derives from.
            if (auto *tab = dynamic_cast<CDocPageBtn *>(widget))
                target.checked = tab->GetCheck() != 0; // the shown document's tab
            else if (auto *button = qobject_cast<QAbstractButton *>(widget))
                target.checked = button->isChecked();
            (Shown(widget) ? shown : hidden).push_back(target);
        }
        // Rows go straight to the shown list without a test of their own, so their widget has to
        // be shown. When a widget and its row both match, the widget comes first.
        if (part.kind == Part::Caption && Shown(widget)) {
            for (const Item &item : ItemsOf(widget)) {
                if (Plain(item.text) == part.value)
                    shown.push_back({item.widget, item.rect, item.text, true, item.enabled,
                                     item.checked});
            }
        }
    };
    for (QWidget *root : roots) {
        if (includeRoots) {
            consider(root);
        } else if (part.kind == Part::Caption) {
            // Inside a widget: its own rows and entries too.
            for (const Item &item : ItemsOf(root)) {
                if (Plain(item.text) == part.value)
                    shown.push_back({item.widget, item.rect, item.text, true, item.enabled,
                                     item.checked});
            }
        }
        // findChildren goes down all levels, and also reaches dialogs that have this widget as
        // parent although they are windows of their own.
        for (QWidget *child : root->findChildren<QWidget *>())
            consider(child);
    }
    shown.insert(shown.end(), hidden.begin(), hidden.end());
    return shown;
}

void TreeLines(QWidget *widget, int depth, QStringList &lines)
{
    QString line = QString(depth * 2, u' ')
                   + QStringLiteral("%1|%2|%3|%4").arg(widget->objectName(), ClassName(widget),
                                                       Text(widget), Geometry(widget->geometry()));
    if (!widget->isEnabled())
        line += QStringLiteral(" disabled");
    if (auto *button = qobject_cast<QAbstractButton *>(widget); button && button->isChecked())
        line += QStringLiteral(" checked");
    if (const QVariant id = widget->property("qvCtrlId"); id.isValid())
        line += QStringLiteral(" #") + id.toString();
    lines << line;
    for (QObject *child : widget->children()) {
        auto *childWidget = qobject_cast<QWidget *>(child);
        // A hidden child leaves out its whole branch. Dialogs and menus parented here are windows,
        // which Windows lists instead.
        if (childWidget && !childWidget->isWindow() && childWidget->isVisible())
            TreeLines(childWidget, depth + 1, lines);
    }
}

} // namespace

bool Shown(const QWidget *widget)
{
    // The handle is null until the window has a native counterpart, hence the null test below.
    const QWindow *window = widget->window()->windowHandle();
    // isVisible speaks for Qt's own state, isExposed for the display. Only the widget's own size
    // is tested, so one that its parent clips or has scrolled away still counts.
    return widget->isVisible() && widget->window()->isVisible() && !widget->rect().isEmpty()
           && window && window->isExposed();
}

QString ClassName(const QWidget *widget)
{
    int status = 0;
    // The demangled name is allocated with malloc, so it must go back through free, not delete.
    // typeid on the dereferenced pointer gives the dynamic type, not QWidget.
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(typeid(*widget).name(), nullptr, nullptr, &status), &std::free);
    QString text = status == 0 && name ? QString::fromLatin1(name.get())
                                       : QString::fromLatin1(widget->metaObject()->className());
    // Namespaces are dropped: "(anonymous namespace)::CDlg" becomes "CDlg".
    const qsizetype colon = text.lastIndexOf(QStringLiteral("::"));
    return colon < 0 ? text : text.mid(colon + 2);
}

QString Text(const QWidget *widget)
{
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (auto *edit = qobject_cast<const QLineEdit *>(widget))
        return edit->text();
    if (auto *edit = qobject_cast<const QTextEdit *>(widget))
        return edit->toPlainText();
    if (auto *edit = qobject_cast<const QPlainTextEdit *>(widget))
        return edit->toPlainText();
    if (auto *combo = qobject_cast<const QComboBox *>(widget))
        return combo->currentText();
    if (auto *label = dynamic_cast<const CTransparentStatic *>(widget))
        return label->GetWindowText();
    // Asked after the classes above, so a tooltip, which is a QLabel shown as a window, answers
    // with its text and not with an empty title.
    if (widget->isWindow())
        return widget->windowTitle();
    // A widget that draws its own content may name it for assistive technology (whom a video
    // window shows).
    const QString text = widget->property("text").toString();
    return text.isEmpty() ? widget->accessibleName() : text;
}

// For QMenu/"Save"[1] the first round picks the first QMenu among the windows, the second takes
// the menu's second match for Save. A malformed piece or an index past the last match gives
// nothing.
std::optional<Target> Find(const QString &selector)
{
    std::vector<QWidget *> roots = SearchOrder();
    bool includeRoots = true;
    std::optional<Target> found;
    for (const QString &text : SplitSelector(selector)) {
        const std::optional<Part> part = ParsePart(text.trimmed());
        if (!part)
            return std::nullopt;
        const std::vector<Target> candidates = Candidates(roots, *part, includeRoots);
        if (part->index >= int(candidates.size()))
            return std::nullopt;
        // The choice is final: if the first match holds nothing for the next piece, the other
        // matches are not tried. After a row, the search goes on in the widget that paints it, not
        // in the row.
        found = candidates[size_t(part->index)];
        roots = {found->widget.data()};
        includeRoots = false;
    }
    return found;
}

QStringList Windows(const std::function<QString(const QWidget *)> &state)
{
    QStringList lines;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        // isVisible and not Shown, so a window the display has not exposed yet is listed as well.
        if (!top->isVisible())
            continue;
        // A window without a title (a message box, a pop-up) is told by the texts it shows.
        QString text = Text(top);
        // A message box says more than its title (often the title of the window it came from).
        if (auto *box = qobject_cast<const QMessageBox *>(top))
            text += QStringLiteral(" / ") + box->text().left(200);
        if (text.isEmpty()) {
            QStringList texts;
            for (QWidget *child : top->findChildren<QWidget *>()) {
                if (child->isVisible() && !Text(child).isEmpty())
                    texts << Text(child);
            }
            // Cut to 200 characters to keep the line of a window with much text short.
            text = texts.join(QStringLiteral(" / ")).left(200);
        }
        QString line = QStringLiteral("%1|%2|%3|%4").arg(top->objectName(), ClassName(top), text,
                                                         Geometry(top->geometry()));
        // The default is an empty function, which would throw if called.
        if (state)
            line += QLatin1Char('|') + state(top);
        lines << line;
    }
    return lines;
}

// The root is the first line, at depth 0, even when it is hidden itself.
QStringList Tree(QWidget *root)
{
    QStringList lines;
    TreeLines(root, 0, lines);
    return lines;
}

// Each cell is an entry of its own, so a row with two columns gives two strings, and a cell
// without text an empty one.
QStringList Items(QWidget *widget)
{
    QStringList texts;
    for (const Item &item : ItemsOf(widget))
        texts << item.text;
    return texts;
}

} // namespace WidgetFinder
