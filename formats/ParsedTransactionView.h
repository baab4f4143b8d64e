#pragma once

#include <QString>
#include <QStringList>

#include "model/ParsedTransactionColumnNames.h"

class TParsedTransaction;

// The patterns a transaction's columns are written with: dates, amounts, prices and rates, quantities.
struct TColumnFormats
{
    QString date;
    QString amount;
    QString price;
    QString quantity;
};

// Names the grid's columns, gives each its ColumnNumber and renders transactions as text, with the view
// formats (display) or the output formats (files). Every list it hands out is the caller's own copy.
class TParsedTransactionView final
{
public:
    TParsedTransactionView() = delete;

    // The 32 grid column names; the first call assigns their ColumnNumbers 0 to 31.
    static QStringList Header();
    static int ColumnCount();
    // The text of the column whose ColumnNumber is N; empty when no column has that number.
    static QString ColumnValue(const TParsedTransaction &T, int N);
    // The text of one named column with the active formats, whether or not the grid shows it.
    static QString columnText(const TParsedTransaction &T, ParsedColumn column);
    // The same with formats of the caller's own: the window's grid, which shows the view's texts.
    static QString columnText(const TParsedTransaction &T, ParsedColumn column, const TColumnFormats &formats);
    // All header columns of T; switches the active formats to the output (or view) set and leaves them so.
    // When existingRow is given it is emptied and filled as well.
    static QStringList Row(const TParsedTransaction &T, bool output, QStringList *existingRow = nullptr);
    static QStringList RightColumns();
    static QStringList DateAmountColumns();

    static void SetViewDateFormat(const QString &s);
    static void SetViewAmountFormat(const QString &s);
    static void SetViewPriceFormat(const QString &s);
    static void SetViewQuantityFormat(const QString &s);
    static void SetOutputDateFormat(const QString &s);
    static void SetOutputAmountFormat(const QString &s);
    static void SetOutputPriceFormat(const QString &s);
    static void SetOutputQuantityFormat(const QString &s);
    static void SetFormats(bool output);

    // Tabular layouts of other finance programs.
    static QStringList MintHeader();
    static QStringList MintRow(const TParsedTransaction &T);
    static QString MintCleanup(const QString &s);
    static QStringList POSHHeader();
    static QStringList POSHRow(const TParsedTransaction &T);
    static QStringList QBHeader();
    static QStringList QBRow(const TParsedTransaction &T);
    static QStringList XeroHeader();
    static QStringList XeroRow(const TParsedTransaction &T);
};

// Sets the view and output formats to their start values and makes the view set active; the program's
// start-up calls it once.
void InitParsedTransactionView();
// Everything back to before the start-up: the header is built, and the ColumnNumbers assigned, again on next use.
// Tests call it to start clean.
void finalizeParsedTransactionView();
