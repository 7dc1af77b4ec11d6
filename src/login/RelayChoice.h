#pragma once

#include <QString>

#include <vector>

// How the relay-server dialog picks the best server from its list: the rows' loss and delay
// are read back from their texts ("12%" and "35 ms"; a text that is no number reads as 0), the
// lowest loss wins, then the lowest delay, then the earlier row.
namespace RelayChoice {

struct Row
{
    QString delay;   // "35 ms", or the unreachable text
    QString loss;    // "0%"
};

// The loss or the delay a cell's text stands for.
int ReadLoss(const QString &text);
int ReadDelay(const QString &text);
// The best row; -1 for an empty list.
int Best(const std::vector<Row> &rows);

} // namespace RelayChoice
