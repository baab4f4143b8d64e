#pragma once

#include <functional>

#include "SheetCells.h"

namespace spreadsheet {

// Reads `size` bytes at `offset` of an OLE2 file into `out`; false when they are not all there.
using ReadAt = std::function<bool(quint64 offset, char *out, quint32 size)>;

// libgsf descends an OLE2 directory by recursion, one stack frame for each entry it reaches through the left-sibling,
// right-sibling and child links, so a chain of some 33,000 entries overflows the stack; and it sorts every entry
// into its storage's list one by one, in time that grows with the square of their number. A workbook's container
// holds a few dozen entries.
constexpr int maxDirectoryEntries = 4096;

// Walks the same links without recursion before libgsf sees the file, each entry once (the links may form a cycle):
// fails as Damaged when more than maxDirectoryEntries entries are reached, which also bounds libgsf's recursion, or
// when the directory cannot be read.
ReadOutcome checkOle2Directory(quint64 fileSize, const ReadAt &readAt);

} // namespace spreadsheet
