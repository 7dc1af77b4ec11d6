#include "login/RelayChoice.h"

namespace RelayChoice {

namespace {

// The number in front of the mark; without the mark, the text after the characters that the
// cut removes (a text that is no number reads as 0).
int NumberBefore(const QString &text, QChar mark, int removed)
{
    const qsizetype at = text.indexOf(mark);
    const QString number = at >= 0 ? text.left(at) : text.mid(removed);
    bool ok = false;
    const int value = number.trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

int ReadLoss(const QString &text)
{
    return NumberBefore(text, u'%', 1);
}

int ReadDelay(const QString &text)
{
    return NumberBefore(text, u' ', 3);
}

int Best(const std::vector<Row> &rows)
{
    int best = -1;
    int lowestLoss = 100;
    int lowestDelay = 9999;
    for (int i = 0; i < int(rows.size()); ++i) {
        const int loss = ReadLoss(rows[size_t(i)].loss);
        const int delay = ReadDelay(rows[size_t(i)].delay);
        // A lower loss decides and its delay is the one to beat from then on.
        if (loss < lowestLoss) {
            best = i;
            lowestLoss = loss;
            lowestDelay = delay;
        } else if (loss == lowestLoss && delay < lowestDelay) {
            best = i;
            lowestDelay = delay;
        }
    }
    return best;
}

} // namespace RelayChoice
