#pragma once
// What the window tells the user when a save fails: one Czech sentence that names the file and the
// reason. The export engine speaks English (its texts stay for the command line); the window reads
// the step, the file and the system's error number an error of a file carries, and gives the
// engine's numbered messages Czech texts through the message table's OnLocalize hook.

#include "export/core/ExportError.h"

#include <QString>

// The Czech text of an engine message by number ("%s" where the engine fills in a value, in the
// engine's order); empty for a number without one.
QString CzechExportMessage(int id);

// True when text is one of the Czech messages above with its values filled in.
bool IsCzechExportMessage(const QString &text);

// While one lives, the engine's message table answers in Czech (the hook found before the first
// is restored when the last goes). The window holds one; the command line never does.
class TCzechExportMessages {
public:
  TCzechExportMessages();
  ~TCzechExportMessages();
  TCzechExportMessages(const TCzechExportMessages &) = delete;
  TCzechExportMessages &operator=(const TCzechExportMessages &) = delete;
};

// Why a step failed, for the system's error number, as the end of a Czech sentence after
// "protože" ("na disku není dost volného místa"); a number without a text of its own still reads
// in Czech. Empty for 0.
QString SystemErrorReason(int systemError);

// The message for a failed save of fileName (the file the action writes; the error's own file
// name is preferred when it carries one).
QString SaveErrorText(const EExportError &error, const QString &fileName);

// The message for a save that ran out of memory.
QString SaveOutOfMemoryText(const QString &fileName);

// The message for any other failure of a handler (a fault of the program itself).
QString UnexpectedErrorText();
