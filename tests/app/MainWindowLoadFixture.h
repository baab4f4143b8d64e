/*
 * Test fixture over WindowFixture for loading and reviewing statements. A test writes a statement
 * into the work folder, queues it as the open dialog's answer and clicks Browse. It then reads the
 * results back from four places: the transaction grid's model, the tagged mapping combo boxes, the
 * Source tab's model and the recorded messages. browse creates the window when no test has made it
 * yet. TearDown clears the tick source before the base teardown runs.
 */
#pragma once

// Window tests of loading and review: statements written into the work folder, loaded through the scripted open
// dialog, read back as the grid shows them.

#include <QAbstractItemModel>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QTableView>

#include "WindowFixture.h"
#include "model/ParsedTransactionColumnNames.h"
#include "runtime/TickCount.h"

namespace windowtest {

class LoadFixture : public WindowFixture
{
protected:
    void TearDown() override
    {
        // Resets the tick source before the base teardown, so a source set by one test does not
        // reach the next.
        setTickSource(nullptr);
        WindowFixture::TearDown();
    }

    QString writeStatement(const QString &name, const QByteArray &bytes)
    {
        const QString path = workFolder() + u'/' + name;
        testsupport::writeFile(path, bytes);
        return path;
    }

    QString copyData(const QString &relative, const QString &name)
    {
        return writeStatement(name, testsupport::readData(relative));
    }

    // Browse with these files chosen in the dialog.
    void browse(const QStringList &files)
    {
        if (!window)
            createWindow();
        // The answer has to be queued before the click that opens the dialog.
        dialogs.openAnswers.push_back(files);
        window->btBrowseClick();
    }

    int gridRows() const { return window->grTransactions->model()->rowCount(); }

    QString cell(int row, ParsedColumn column) const
    {
        const QAbstractItemModel *model = window->grTransactions->model();
        // Columns are addressed by ColumnNumber, so a test names the column role rather than a
        // position, and the value is read as display text.
        return model->data(model->index(row, ColumnNumber(column))).toString();
    }

    QStringList columnTexts(ParsedColumn column) const
    {
        QStringList texts;
        for (int row = 0; row < gridRows(); ++row)
            texts << cell(row, column);
        return texts;
    }

    QComboBox *mappingCombo(ParsedColumn column) const
    {
        const auto combos = window->Scrollbox1->findChildren<QComboBox *>();
        for (QComboBox *combo : combos) {
            // Only combos carrying a Tag property are mapping combos, and the tag holds the number
            // of the column they map. Untagged combos in the scroll box are passed over.
            if (combo->property("Tag").isValid() && combo->property("Tag").toInt() == ColumnNumber(column))
                return combo;
        }
        // Records a non-fatal failure and returns null, which callers such as the wheel test check
        // with ASSERT_NE.
        ADD_FAILURE() << "no mapping combo box for column " << int(ColumnNumber(column));
        return nullptr;
    }

    // The Source tab's lines as it shows them.
    QStringList sourceLines() const
    {
        QStringList shown;
        const QAbstractItemModel *model = window->meSource->model();
        for (int row = 0; row < model->rowCount(); ++row)
            shown << model->data(model->index(row, 0)).toString();
        return shown;
    }

    QStringList messageTexts() const
    {
        QStringList texts;
        for (const MessageShown &m : dialogs.messages)
            texts << m.text;
        return texts;
    }
};

} // namespace windowtest
