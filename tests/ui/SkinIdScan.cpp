/*
 * Finds the picture ids that C++ sources pass to their image-loading calls, working on the text
 * with regular expressions and bracket matching instead of a parser. AddFile blanks a file's
 * comments and literals and records its functions; Scan then visits the calls of each known
 * loader, and Evaluate reduces the id argument to a set of numbers. When the argument is an
 * integral parameter of the function around the call, that function becomes a loader too, and Scan
 * repeats until no new one appears. Add the files before calling Scan, since names, callers and
 * function bodies are looked up among the files added so far.
 */
#include "SkinIdScan.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Bounds the recursion between Evaluate, ResolveName and ReturnsOf. Without it, two names defined
// by each other, or a function that returns its own result, would recurse without end.
constexpr int kMaxDepth = 8;

// The loading calls of the configuration object, and the toolkit's button call that takes ids
// for its states, with the kind of picture and the argument that carries the id (-1: every
// argument). The toolkit's other id-taking calls hand their parameters on to these and are
// found as helpers.
struct BaseLoader
{
    const char *name;
    CSkinIdScan::Kind kind;
    int position;
};
const BaseLoader kBaseLoaders[] = {
    {"LoadPNG", CSkinIdScan::Kind::Png, 0},
    {"LoadPNGForDpi", CSkinIdScan::Kind::Png, 0},
    {"LoadImages", CSkinIdScan::Kind::Png, -1},
    {"LoadBitmap", CSkinIdScan::Kind::Bitmap, 0},
    {"LoadSkinBitmap", CSkinIdScan::Kind::Bitmap, 0},
    {"LoadCursor", CSkinIdScan::Kind::Cursor, 0},
};

bool IsBaseLoader(const QString &name)
{
    for (const BaseLoader &l : kBaseLoaders) {
        if (name == QLatin1String(l.name))
            return true;
    }
    return false;
}

// The code with comments, string and character literals blanked to spaces; line breaks stay,
// so offsets and line numbers are those of the file.
QString BlankCode(const QString &text)
{
    // Blanking changes the copy while the loop reads the untouched text, so blanked characters
    // cannot influence how later ones are recognised.
    QString out = text;
    const int n = int(text.size());
    int i = 0;
    auto blank = [&](int from, int to) {
        for (int k = from; k < to && k < n; ++k) {
            if (out[k] != u'\n')
                out[k] = u' ';
        }
    };
    while (i < n) {
        const QChar c = text[i];
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        if (c == u'/' && next == u'/') {
            int end = int(text.indexOf(u'\n', i));
            end = end < 0 ? n : end;
            blank(i, end);
            i = end;
        } else if (c == u'/' && next == u'*') {
            int end = int(text.indexOf(QStringLiteral("*/"), i + 2));
            end = end < 0 ? n : end + 2;
            blank(i, end);
            i = end;
        } else if (c == u'R' && next == u'"' && (i == 0 || !text[i - 1].isLetterOrNumber())) {
            // The delimiter stands between the quote and the bracket. In R"x(ab)x" the bracket is
            // at 3, the delimiter is "x", the closing sequence is found at 6, and end becomes 6 +
            // 1 + 2 = 9, just behind the last quote.
            const int open = int(text.indexOf(u'(', i));
            const QString delimiter = text.mid(i + 2, open - i - 2);
            int end = int(text.indexOf(u')' + delimiter + u'"', open));
            end = end < 0 ? n : end + int(delimiter.size()) + 2;
            blank(i + 1, end);
            i = end;
        } else if (c == u'"' || (c == u'\'' && !(i > 0 && text[i - 1].isDigit()))) {
            // An apostrophe right after a digit is a digit separator, as in 1'000, and must not
            // open a character literal.
            int k = i + 1;
            // A backslash takes the next character with it, so an escaped quote does not end the
            // literal; a line break ends an unclosed one. The step of two can carry k past the
            // end, which blank checks for. The quotes themselves stay in the code.
            while (k < n && text[k] != c && text[k] != u'\n')
                k += text[k] == u'\\' ? 2 : 1;
            blank(i + 1, k);
            i = k + 1;
        } else {
            ++i;
        }
    }
    return out;
}

// Offset of the bracket that closes the one at open, or -1.
int MatchClose(const QString &code, int open)
{
    // The character at open must be an opening bracket. Only brackets of that one kind are
    // counted, which works because brackets in comments and literals have been blanked beforehand.
    const QChar o = code[open];
    const QChar c = o == u'(' ? u')' : o == u'[' ? u']' : u'}';
    int depth = 0;
    for (int i = open; i < code.size(); ++i) {
        if (code[i] == o)
            ++depth;
        else if (code[i] == c && --depth == 0)
            return i;
    }
    return -1;
}

// Splits at the commas outside brackets; each part keeps its offset in the code.
QList<QPair<QString, int>> SplitTopLevel(const QString &text, int base, QChar separator = u',')
{
    QList<QPair<QString, int>> parts;
    int depth = 0, start = 0;
    // Runs one step past the end with a separator as the last character, so the final part is
    // added as well. Empty text therefore gives one empty part, never an empty list, and callers
    // may use first() without a check.
    for (int i = 0; i <= text.size(); ++i) {
        const QChar c = i < text.size() ? text[i] : separator;
        if (c == u'(' || c == u'[' || c == u'{')
            ++depth;
        else if (c == u')' || c == u']' || c == u'}')
            --depth;
        if ((c == separator && depth == 0) || i == text.size()) {
            parts.append({text.mid(start, i - start), base + start});
            start = i + 1;
        }
    }
    return parts;
}

// The right-hand side that starts at from: up to the first ';' or ',' outside brackets, or a
// closing bracket of an enclosing construct.
QString RightHandSide(const QString &code, int from)
{
    // For "f(a, b), c;" the result is "f(a, b)": the inner comma lies at depth 1. A closing
    // bracket at depth 0 ends the value too, as for the last enumerator before "}".
    int depth = 0;
    for (int i = from; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'(' || c == u'[' || c == u'{')
            ++depth;
        else if (c == u')' || c == u']' || c == u'}') {
            if (depth == 0)
                return code.mid(from, i - from);
            --depth;
        } else if ((c == u';' || c == u',') && depth == 0) {
            return code.mid(from, i - from);
        }
    }
    return code.mid(from);
}

// Words that can stand before a bracket without naming a function. If "if (x) {" were recorded as
// a function, Enclosing would return it as the innermost body and the parameters of the real
// function would no longer be found.
bool IsKeyword(const QString &word)
{
    static const QSet<QString> keywords = {
        "if", "for", "while", "switch", "catch", "return", "sizeof", "decltype", "alignof",
        "static_assert", "defined", "alignas", "noexcept", "throw", "new", "delete"};
    return keywords.contains(word);
}

// "UINT id", "const QImage *image = nullptr": a parameter declaration, not an argument.
bool LooksLikeDeclaration(const QString &arg)
{
    // Needs a type followed by a space, "*" or "&" and then a name, with an optional array bound
    // and default value. A lone "id" or a sum such as "a + b" does not match and remains an
    // argument.
    static const QRegularExpression decl(QStringLiteral(
        "^\\s*(?:const\\s+)?([A-Za-z_][\\w:<>]*)(?:\\s*[*&]+\\s*|\\s+)(?:const\\s+)?"
        "[A-Za-z_]\\w*\\s*(?:\\[[^\\]]*\\])?\\s*(?:=.*)?$"),
        QRegularExpression::DotMatchesEverythingOption);
    const auto m = decl.match(arg);
    return m.hasMatch() && !IsKeyword(m.captured(1)) && m.captured(1) != QLatin1String("return");
}

// Decides whether a parameter can carry an id. The type is searched for whole words, so "const
// UINT &" counts; a pointer does not, even if it points to an integer.
bool IsIntegralType(const QString &type)
{
    static const QRegularExpression integral(QStringLiteral(
        "\\b(?:unsigned|signed|int|long|short|UINT|DWORD|WORD|BYTE|size_t|u?int\\d+_t|"
        "quint\\d+|qint\\d+|UINT_PTR|WPARAM|LPARAM)\\b"));
    return integral.match(type).hasMatch() && !type.contains(u'*');
}

int LineOf(const QString &code, int offset)
{
    return int(code.left(offset).count(u'\n')) + 1;
}

// Removes a pair only if it closes at the very end: "((7))" becomes "7", while "(a) + (b)" stays,
// because its first bracket closes at 2.
QString Simplified(QString expr)
{
    expr = expr.trimmed();
    // Outer parentheses that enclose the whole expression.
    while (expr.startsWith(u'(') && MatchClose(expr, 0) == expr.size() - 1)
        expr = expr.mid(1, expr.size() - 2).trimmed();
    return expr;
}

} // namespace

void CSkinIdScan::AddFile(const QString &name, const QString &text)
{
    // The stem ties a header to its source: ResolveName treats files with the same stem as one
    // unit, whatever their directories.
    m_files.append({name, QFileInfo(name).completeBaseName(), BlankCode(text)});
    FindFunctions(int(m_files.size()) - 1);
}

// Returns the number of files read; a file that cannot be opened is skipped and not counted. Names
// are stored relative to dir, and the places reported by Scan show them in that form.
int CSkinIdScan::AddTree(const QString &dir)
{
    int count = 0;
    QDirIterator it(dir, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        AddFile(QDir(dir).relativeFilePath(path), QString::fromUtf8(file.readAll()));
        ++count;
    }
    return count;
}

// Looks at each name followed by "(" and keeps it if a "{" comes after the parameter list, any
// qualifiers and a constructor's initialiser list. Plain calls drop out because something else
// follows their bracket. The search goes on right behind the opening bracket, not behind the body,
// so functions inside a class or another body are found as well.
void CSkinIdScan::FindFunctions(int fileIndex)
{
    const QString &code = m_files[fileIndex].code;
    static const QRegularExpression head(QStringLiteral("\\b([A-Za-z_]\\w*)\\s*\\("));
    static const QRegularExpression qualifiers(
        QStringLiteral("\\G\\s*(?:(?:const|override|final|noexcept|mutable)\\b\\s*)*"));
    auto it = head.globalMatch(code);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString name = m.captured(1);
        if (IsKeyword(name))
            continue;
        const int open = int(m.capturedEnd()) - 1;
        const int close = MatchClose(code, open);
        if (close < 0)
            continue;
        int pos = close + 1;
        // Each part of the pattern may be empty, so it matches even when no qualifier follows, and
        // capturedEnd gives a valid position.
        pos = int(qualifiers.match(code, pos, QRegularExpression::NormalMatch,
                                   QRegularExpression::AnchorAtOffsetMatchOption)
                      .capturedEnd());
        // In "A(int x) : m_a(x), b{1} {" the loop passes m_a(x) and the comma, then b{1}. No comma
        // follows that, so it stops with pos at the brace of the body.
        if (pos < code.size() && code[pos] == u':' && code.mid(pos, 2) != QLatin1String("::")) {
            // A constructor's initialiser list: name(...) or name{...}, separated by commas.
            ++pos;
            while (pos < code.size()) {
                while (pos < code.size() && code[pos].isSpace())
                    ++pos;
                while (pos < code.size() && (code[pos].isLetterOrNumber() || code[pos] == u'_'
                                             || code[pos] == u':' || code[pos] == u'<'
                                             || code[pos] == u'>'))
                    ++pos;
                while (pos < code.size() && code[pos].isSpace())
                    ++pos;
                if (pos >= code.size() || (code[pos] != u'(' && code[pos] != u'{'))
                    break;
                const int end = MatchClose(code, pos);
                if (end < 0)
                    break;
                pos = end + 1;
                while (pos < code.size() && code[pos].isSpace())
                    ++pos;
                if (pos < code.size() && code[pos] == u',') {
                    ++pos;
                    continue;
                }
                break;
            }
        }
        while (pos < code.size() && code[pos].isSpace())
            ++pos;
        if (pos >= code.size() || code[pos] != u'{')
            continue;
        const int bodyEnd = MatchClose(code, pos);
        if (bodyEnd < 0)
            continue;
        Function f;
        f.file = fileIndex;
        f.name = name;
        f.bodyBegin = pos;
        f.bodyEnd = bodyEnd;
        const QString params = code.mid(open + 1, close - open - 1);
        for (const auto &[param, offset] : SplitTopLevel(params, 0)) {
            (void)offset;
            // Cuts off a default value first, so that "int id = 5" becomes "int id"; the last
            // identifier is then the name and what stands before it the type.
            QString p = SplitTopLevel(param, 0, u'=').first().first.trimmed();
            p.remove(QRegularExpression(QStringLiteral("\\[[^\\]]*\\]\\s*$")));
            static const QRegularExpression last(QStringLiteral("([A-Za-z_]\\w*)\\s*$"));
            const auto lm = last.match(p);
            const QString type = p.left(lm.capturedStart()).trimmed();
            if (!lm.hasMatch() || type.isEmpty() || type.endsWith(u':'))
                continue; // unnamed, "void" or not a parameter list
            // Both lists grow together, so an index found in params is valid in integral as well.
            f.params.append(lm.captured(1));
            f.integral.append(IsIntegralType(type));
        }
        m_functions.append(f);
    }
}

// Of the bodies around the offset, the one that begins last is the innermost. Returns null at file
// scope. The pointer refers into m_functions and must not be kept across a later AddFile.
const CSkinIdScan::Function *CSkinIdScan::Enclosing(int file, int offset) const
{
    const Function *best = nullptr;
    for (const Function &f : m_functions) {
        if (f.file == file && f.bodyBegin < offset && offset < f.bodyEnd
            && (!best || f.bodyBegin > best->bodyBegin))
            best = &f;
    }
    return best;
}

QList<CSkinIdScan::Use> CSkinIdScan::Scan()
{
    // Starts afresh, so Scan can be repeated after more files have been added.
    m_loaders.clear();
    m_unresolved.clear();
    for (const BaseLoader &l : kBaseLoaders)
        m_loaders[QLatin1String(l.name)].append({l.kind, l.position});
    QMap<QString, Use> uses; // "kind:id" -> first use
    // Helpers found on the way become loaders too; go on until no new one turns up.
    QSet<QString> done;
    for (bool more = true; more;) {
        more = false;
        // Iterates over a copy because ScanCalls can add loaders to m_loaders through ResolveName.
        // What is added during this round is seen in the next one, which more asks for.
        const auto loaders = m_loaders;
        for (auto it = loaders.begin(); it != loaders.end(); ++it) {
            for (const Loader &l : it.value()) {
                // A helper can carry ids of several kinds or in several parameters, so each
                // combination is scanned once. There are only finitely many of them, so the loop
                // ends even when helpers call each other.
                const QString key = QStringLiteral("%1/%2/%3").arg(it.key()).arg(int(l.kind))
                                        .arg(l.position);
                if (done.contains(key))
                    continue;
                done.insert(key);
                ScanCalls(it.key(), l, uses);
                more = true;
            }
        }
    }
    m_unresolved.removeDuplicates();
    // The map is ordered by its text keys, so within a kind the id 10 comes before 9. Callers that
    // need numeric order have to sort the result.
    return uses.values();
}

void CSkinIdScan::ScanCalls(const QString &name, const Loader &loader, QMap<QString, Use> &uses)
{
    const QRegularExpression call(QStringLiteral("\\b%1\\s*\\(").arg(name));
    for (int file = 0; file < m_files.size(); ++file) {
        const QString &code = m_files[file].code;
        auto it = call.globalMatch(code);
        while (it.hasNext()) {
            const auto m = it.next();
            const int open = int(m.capturedEnd()) - 1;
            const int close = MatchClose(code, open);
            if (close < 0)
                continue;
            const auto args = SplitTopLevel(code.mid(open + 1, close - open - 1), open + 1);
            // The pattern also finds the declarations and definitions of the function. One
            // argument that looks like a parameter declaration is enough to pass over the whole
            // match.
            bool declaration = false;
            for (const auto &arg : args)
                declaration |= LooksLikeDeclaration(arg.first);
            if (declaration)
                continue;
            const QString where = QStringLiteral("%1:%2").arg(m_files[file].name)
                                      .arg(LineOf(code, int(m.capturedStart())));
            for (int i = 0; i < args.size(); ++i) {
                if (loader.position >= 0 && i != loader.position)
                    continue;
                const Values v = Evaluate(args[i].first, file, args[i].second, loader, 0);
                // Known ids and an unresolved part can occur together: "c ? 5 : g()" records 5 and
                // is also listed if g has no body among the files.
                if (v.unresolved)
                    m_unresolved.append(where + u' ' + args[i].first.simplified());
                for (unsigned id : v.ids) {
                    const QString key = QStringLiteral("%1:%2").arg(int(loader.kind)).arg(id);
                    // Keeps the place where an id of this kind was found first; later finds do not
                    // replace it.
                    if (!uses.contains(key))
                        uses.insert(key, {id, loader.kind, where});
                }
            }
        }
    }
}

// Tries one form after another, and the order matters: a condition has to be split before its text
// could be taken for a call or a name. The offset is the position of text in the file and is
// carried through the recursion, because ResolveName needs it to find the function around. An
// empty result that is not unresolved means there is no id to report here.
CSkinIdScan::Values CSkinIdScan::Evaluate(const QString &text, int file, int offset,
                                          const Loader &loader, int depth)
{
    Values v;
    // Following a name costs two levels, one in ResolveName and one for its definition.
    // Definitions are thus evaluated at depths 2, 4, 6 and 8, and the fifth in a chain comes back
    // unresolved.
    if (depth > kMaxDepth) {
        v.unresolved = true;
        return v;
    }
    const QString expr = Simplified(text);
    // Moves the offset past the spaces and parentheses that Simplified removed: for "  id" at 100
    // the name is at 102.
    const int at = offset + int(text.indexOf(expr.isEmpty() ? QString() : expr.left(1)));
    if (expr.isEmpty() || expr == QLatin1String("nullptr") || expr == QLatin1String("NULL")
        || expr == QLatin1String("true") || expr == QLatin1String("false"))
        return v;

    static const QRegularExpression literal(
        QStringLiteral("^(-?)(0[xX][0-9a-fA-F]+|\\d+)[uUlL]*$"));
    if (const auto m = literal.match(expr); m.hasMatch()) {
        bool ok = false;
        // Base 0 follows the C prefixes, so "0x1F" gives 31 and "010" gives 8. The suffix is not
        // in the capture, and a number too large for unsigned clears ok and yields no id.
        const unsigned id = m.captured(2).toUInt(&ok, 0);
        // 0 and negative numbers mean "no image".
        if (ok && id != 0 && m.captured(1).isEmpty())
            v.ids.insert(id);
        return v;
    }
    // Both arms of a condition.
    int depthInExpr = 0, question = -1, colon = -1, nested = 0;
    // Pairs the first "?" with its own ":". In "a ? b ? 1 : 2 : 3" the second "?" raises nested to
    // 1, the first colon takes it back to 0, and the second colon ends the outer arm. The arms are
    // then "b ? 1 : 2" and "3".
    for (int i = 0; i < expr.size(); ++i) {
        const QChar c = expr[i];
        if (c == u'(' || c == u'[' || c == u'{')
            ++depthInExpr;
        else if (c == u')' || c == u']' || c == u'}')
            --depthInExpr;
        else if (depthInExpr == 0 && c == u'?') {
            if (question < 0)
                question = i;
            else
                ++nested;
        } else if (depthInExpr == 0 && c == u':' && question >= 0
                   && expr.mid(i, 2) != QLatin1String("::") && (i == 0 || expr[i - 1] != u':')) {
            if (nested == 0) {
                colon = i;
                break;
            }
            --nested;
        }
    }
    if (question >= 0 && colon > question) {
        const Values a = Evaluate(expr.mid(question + 1, colon - question - 1), file,
                                  at + question + 1, loader, depth + 1);
        const Values b = Evaluate(expr.mid(colon + 1), file, at + colon + 1, loader, depth + 1);
        v.ids = a.ids + b.ids;
        v.unresolved = a.unresolved || b.unresolved;
        return v;
    }
    // A brace list: each element.
    if (expr.startsWith(u'{') && MatchClose(expr, 0) == expr.size() - 1) {
        for (const auto &[element, pos] : SplitTopLevel(expr.mid(1, expr.size() - 2), at + 1)) {
            const Values e = Evaluate(element, file, pos, loader, depth + 1);
            v.ids += e.ids;
            v.unresolved |= e.unresolved;
        }
        return v;
    }
    // Address-of and dereference give pointers, never ids.
    if (expr.startsWith(u'&') || expr.startsWith(u'*'))
        return v;
    // A cast or a call: "unsigned(x)", "static_cast<UINT>(x)", "a.b(...)".
    static const QRegularExpression call(QStringLiteral(
        "^(?:[\\w:]+\\s*(?:\\.|->)\\s*|[\\w:]+\\(\\)\\s*(?:\\.|->)\\s*)*([A-Za-z_][\\w:]*)"
        "(?:\\s*<[^<>]*>)?\\s*\\("));
    if (const auto m = call.match(expr); m.hasMatch()) {
        const int open = int(m.capturedEnd()) - 1;
        // The bracket has to close at the very end. "f(x) + 1" is not a call as a whole and ends
        // up unresolved.
        if (MatchClose(expr, open) == expr.size() - 1) {
            const QString name = m.captured(1).section(QStringLiteral("::"), -1);
            static const QSet<QString> casts = {
                "unsigned", "UINT", "int", "DWORD", "WORD", "uint32_t", "quint32", "size_t",
                "static_cast", "unsigned int"};
            const QString inner = expr.mid(open + 1, expr.size() - open - 2);
            if (casts.contains(name))
                return Evaluate(inner, file, at + open + 1, loader, depth + 1);
            if (m_loaders.contains(name) || IsBaseLoader(name))
                return v; // an image, not an id; the call is scanned by itself
            // If the function returns one of its own integral parameters, evaluating that return
            // makes the function a loader, so the arguments of its callers are scanned in a later
            // round.
            return ReturnsOf(name, loader, depth + 1);
        }
    }
    // A name, perhaps a member, qualified or indexed: "kImageIds[i]", "Class::kId", "a.b".
    static const QRegularExpression name(QStringLiteral(
        "^(?:[A-Za-z_]\\w*\\s*(?:\\.|->|::)\\s*)*([A-Za-z_]\\w*)\\s*((?:\\[[^\\]]*\\]\\s*)*)$"));
    if (const auto m = name.match(expr); m.hasMatch()) {
        const QString last = m.captured(1);
        // A member such as "info.id" must not be taken for a parameter that is also called id, so
        // the offset -1 turns the parameter lookup off.
        const bool qualified = expr.contains(u'.') || expr.contains(QLatin1String("->"));
        return ResolveName(last, file, qualified ? -1 : at, loader, depth + 1);
    }
    // Arithmetic such as "kBase + i" gets here: it is not computed but reported.
    v.unresolved = true;
    return v;
}

// Looks for the name in three places, nearest first: the parameters of the function around, then
// the files with the same stem, and, if those give nothing, constants in the other files.
CSkinIdScan::Values CSkinIdScan::ResolveName(const QString &name, int file, int offset,
                                             const Loader &loader, int depth)
{
    Values v;
    // A parameter of the function around: its callers name the ids.
    if (offset >= 0) {
        if (const Function *f = Enclosing(file, offset)) {
            const int index = int(f->params.indexOf(name));
            if (index >= 0) {
                if (f->integral[index]) {
                    // For "void SetIcon(UINT id) { LoadPNG(id); }" this adds SetIcon with index 0,
                    // and the next round finds 120 in "SetIcon(120)". The parameter itself gives
                    // no ids here and is not unresolved. A loader whose position is -1 already
                    // covers each index.
                    QList<Loader> &list = m_loaders[f->name];
                    const bool known = std::any_of(list.begin(), list.end(), [&](const Loader &l) {
                        return l.kind == loader.kind && (l.position == index || l.position < 0);
                    });
                    if (!known)
                        list.append({loader.kind, index});
                }
                return v;
            }
        }
    }
    // Definitions and assignments: "name = ...", "name[...] = {...}", "Type name{...}".
    const QRegularExpression assign(QStringLiteral(
        "(\\b(?:enum|struct|class|union|namespace)\\s+)?\\b%1\\s*((?:\\[[^\\]]*\\]\\s*)*)"
        "(=(?!=)|\\{)").arg(QRegularExpression::escape(name)));
    // Joins the values of all assignments in the file, as the text does not tell which one holds
    // at the call: "m_id = 5" and "m_id = 6" give both ids. The pattern leaves out "==", so
    // comparisons do not count.
    auto collect = [&](int f, bool constantsOnly) {
        bool found = false;
        const QString &code = m_files[f].code;
        auto it = assign.globalMatch(code);
        while (it.hasNext()) {
            const auto m = it.next();
            if (!m.captured(1).isEmpty())
                continue; // a type's body, not a value
            int from = int(m.capturedEnd());
            QString rhs;
            if (m.captured(3) == QLatin1String("{")) {
                const int close = MatchClose(code, from - 1);
                if (close < 0)
                    continue;
                // "name{" directly after a name: a brace initialiser; a function body never
                // follows a bare name.
                rhs = code.mid(from - 1, close - from + 2);
                // Steps back to the brace, where rhs begins, so that the offsets of its elements
                // fit the file.
                from -= 1;
            } else {
                rhs = RightHandSide(code, from);
            }
            const Values r = Evaluate(rhs, f, from, loader, depth + 1);
            // In a file with another stem, a value that cannot be reduced is taken for something
            // unrelated and does not count as found.
            if (constantsOnly && r.unresolved)
                continue;
            found = true;
            v.ids += r.ids;
            v.unresolved |= r.unresolved;
        }
        return found;
    };
    bool found = false;
    const QString &stem = m_files[file].stem;
    for (int f = 0; f < m_files.size(); ++f) {
        if (m_files[f].stem == stem)
            found |= collect(f, false);
    }
    // Elsewhere only constants count: a name with the look of one (kName, an enumerator or
    // macro in capitals) whose value is a number.
    static const QRegularExpression constant(QStringLiteral("^(?:k[A-Z]|[A-Z])"));
    // Ordinary variables and members are not looked up in other files, where the same name would
    // usually mean something else.
    if (!found && constant.match(name).hasMatch()) {
        for (int f = 0; f < m_files.size(); ++f) {
            if (m_files[f].stem != stem)
                found |= collect(f, true);
        }
    }
    if (!found)
        v.unresolved = true;
    return v;
}

// Joins the return values of all recorded functions with this name, whatever their class or file,
// since calls are matched by bare name. A name without a recorded body, such as a library
// function, is unresolved; a body without a return gives nothing.
CSkinIdScan::Values CSkinIdScan::ReturnsOf(const QString &name, const Loader &loader, int depth)
{
    Values v;
    static const QRegularExpression ret(QStringLiteral("\\breturn\\b"));
    bool found = false;
    for (const Function &f : m_functions) {
        if (f.name != name)
            continue;
        found = true;
        const QString &code = m_files[f.file].code;
        const QString body = code.mid(f.bodyBegin, f.bodyEnd - f.bodyBegin);
        auto it = ret.globalMatch(body);
        while (it.hasNext()) {
            const auto m = it.next();
            // The match is relative to the body, so bodyBegin is added to get a file position;
            // without it Enclosing would look in the wrong function.
            const int from = f.bodyBegin + int(m.capturedEnd());
            const Values r = Evaluate(RightHandSide(code, from), f.file, from, loader, depth + 1);
            v.ids += r.ids;
            v.unresolved |= r.unresolved;
        }
    }
    if (!found)
        v.unresolved = true;
    return v;
}
