#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

#include "Generator.h"

// A made statement read as the window reads it (bytes from a file, decoded and split, layout detected, rows
// scanned, payees cleaned up, OFX written) and the OFX's transactions held against the truth.

namespace statementgen {

struct Reading
{
    // What went wrong, by kind: "lost-rows", "extra-rows", "opening-row-written", "closing-row-written",
    // "total-row-written", "pending-row-written", "wrong-sign", "wrong-amount", "wrong-date", "wrong-payee",
    // "not-read", "nothing-written". Empty when the statement read right.
    QStringList failures;
    QString detail; // the first differences, one per line
    bool ok() const { return failures.isEmpty(); }
};

// Every kind of failure, the gravest first.
QStringList allFailureKinds();

// Reads the statement through a file in folder. The process's clock, format settings and date module are set for
// the statement's user and left so; the caller puts them back.
Reading readStatement(const Statement &statement, const QDir &folder);

// The shape with as many features made plain, and as few rows, as keep the failure's kinds: what the failure
// needs. Each try reads a statement.
Shape smallestFailingShape(const Shape &shape, const QStringList &failures, const QDir &folder);

// The tolerated classes: a file of feature names and failure kinds, one per line, each followed by its reason;
// "#" begins a comment.
QStringList readTolerated(const QString &path);

// Whether a failing statement is tolerated by the list: the same statement with every listed feature of it made
// plain reads right, or fails only in kinds the list names. Reads the plainer statement once.
bool isTolerated(const Statement &statement, const Reading &reading, const QStringList &listed, const QDir &folder);

// Writes the statement and its truth (NAME and NAME.truth.txt) into folder; the statement's path.
QString writeStatement(const Statement &statement, const QDir &folder, const QString &extra = QString());

} // namespace statementgen
