#pragma once
// zuduvaro-export --check "DRAW" [--game GAME] [--pink N] TICKETS: the fields of a ticket table
// checked against a draw, one line per field, then how many fields hit 0, 1, 2, … numbers beside
// how many a table of random tickets of the same sizes would have on average.

#include <QStringList>

// Whether the command line asks for a check (it names --check).
bool IsCheckCommand(const QStringList &arguments);

// Runs the check; the exit status: 0 done, 1 the tickets cannot be read, 2 a wrong command line or
// a draw or tickets that break the game's rules (a sentence on standard error names it).
int RunCheckCommand(const QStringList &arguments);

// The paragraph --help adds about the check.
QString CheckCommandHelp();
