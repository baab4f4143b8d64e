/*
 * Exercises the main conversion window through the WindowFixture helpers: each test builds or
 * shows the window, drives its controls or its stubbed dialogs, then checks the widgets, the
 * recorded dialog traffic and the settings file text. The anonymous-namespace helpers read that
 * settings text back as key lists and values, and compute the size and screen room a first start
 * should get. expectControlsFit walks every visible, named child to check it is inside its
 * container, not squeezed below its least size, and clear of its siblings. Tests that build more
 * than one window reset the window and the settings module between them, so each build reads its
 * settings afresh.
 */
#include "fm_form_main.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QUrl>
#include <QWidget>

#include <unistd.h>

#include "WindowFixture.h"
#include "formats/OFXParser.h"
#include "model/DateHelper.h"

using namespace Qt::Literals::StringLiterals;

// Records what the desktop was asked to open, instead of a browser.
class HelpPageCatcher : public QObject
{
    Q_OBJECT
public:
    // Every URL handed to open, in call order; the help test expects exactly one.
    QList<QUrl> urls;
public Q_SLOTS:
    // Must stay a slot: QDesktopServices::setUrlHandler calls it by the name "open", with the URL
    // as its only argument.
    void open(const QUrl &url) { urls.append(url); }
};

namespace {

// Adds to the fixture readers for a named control's state and for the [main] section of the
// written settings file.
class MainWindow : public windowtest::WindowFixture
{
protected:
    // The name is a child's object name, looked up through the fixture's control<T>; it is the
    // design name listed in EveryControlCarriesItsDesignName.
    QString comboText(const QString &name) const { return control<QComboBox>(name)->currentText(); }
    bool checked(const QString &name) const { return control<QCheckBox>(name)->isChecked(); }

    // The keys of [main] in file order, and their values.
    QStringList storedKeys() const
    {
        // A section header such as "[main]" is kept whole, a "loadpath=/x/may.csv" line gives
        // "loadpath", and lines with neither a bracket nor '=' are dropped, so blank lines leave
        // no entry.
        QStringList keys;
        // Splitting on '\n' alone leaves a trailing '\r' on each line of a CRLF file, which would
        // then end up in the values.
        const QStringList lines = settingsText().split(u'\n');
        for (const QString &line : lines) {
            if (line.startsWith(u'['))
                keys.append(line);
            else if (line.contains(u'='))
                keys.append(line.section(u'=', 0, 0));
        }
        // Duplicated keys appear twice here, which is how the tests tell a rewrite in place from
        // an appended key.
        return keys;
    }

    // Returns everything after the first '=' of the first line whose key matches, so "a=b=c" gives
    // "b=c" and "loadpath=" gives an empty string.
    QString storedValue(const QString &key) const
    {
        const QStringList lines = settingsText().split(u'\n');
        for (const QString &line : lines) {
            // Keys match without regard to case, so "maximized" would find "Maximized"; a line
            // with no '=' is compared whole.
            if (line.section(u'=', 0, 0).compare(key, Qt::CaseInsensitive) == 0)
                return line.section(u'=', 1);
        }
        // A sentinel distinct from an empty value, so a key that is absent fails a comparison with
        // QString() instead of passing it.
        return u"(missing)"_s;
    }
};

// The keys a close writes, in the exact order expected after "[main]" and "installed"; their mixed
// case is compared as written.
const QStringList closeKeys = {u"loadpath"_s,
                               u"savepath"_s,
                               u"DefaultCurrency"_s,
                               u"outputencoding"_s,
                               u"DefaultBankID"_s,
                               u"BranchNumber"_s,
                               u"deterministicreference"_s,
                               u"generateuniquereferences"_s,
                               u"memopayeeduplicate"_s,
                               u"ofxversion"_s,
                               u"showdates"_s,
                               u"formleft"_s,
                               u"formtop"_s,
                               u"formwidth"_s,
                               u"formheight"_s,
                               u"Maximized"_s,
                               u"OpenAfterSave"_s,
                               u"nobodydetection"_s,
                               u"encoding"_s,
                               u"inputdateformat"_s};

// Controls and tab pages that the window keeps hidden whatever the options, checked in
// ControlsFitTheWindowWithoutOverlapping.
const QStringList hiddenForGood = {u"rgCSVTarget"_s,
                                   u"paCSVDateFormat"_s,
                                   u"paDuplicatePayeeMemo"_s,
                                   u"paRegenerateReferences"_s,
                                   u"paQIFTarget"_s,
                                   u"paQIFOutputDates"_s,
                                   u"paINTUBID"_s,
                                   u"tsLog"_s,
                                   u"tsIssues"_s,
                                   u"laQIFOutputDateFormat"_s};

// A visible control of the window's own, not a part of a Qt widget.
bool isControl(const QWidget *widget)
{
    // Qt gives its own internal children names that start with "qt_" (viewports, scroll bars), and
    // unnamed or top-level widgets are not part of the design, so all of these are skipped.
    return widget->isVisible() && !widget->isWindow() && !widget->objectName().isEmpty()
           && !widget->objectName().startsWith(u"qt_"_s);
}

// The scroll area around the whole client area scrolls only on a screen smaller than the window's least size; what
// it holds counts as the window's own.
bool isScrollAreaContent(const QWidget *widget)
{
    // A scrolled widget is a child of a viewport, and the viewport a child of its scroll area;
    // this checks both links.
    const QWidget *viewport = widget->parentWidget();
    // Also matches the viewport children of list views and text edits, since they derive from
    // QAbstractScrollArea.
    const auto *area = viewport ? qobject_cast<const QAbstractScrollArea *>(viewport->parentWidget()) : nullptr;
    // The main client scroll area is excluded, so what it holds is still measured against the
    // window itself.
    return area && area->viewport() == viewport && area->objectName() != u"fmMainClientScroll"_s;
}

// True when the widget or any ancestor sits directly in a scroll area's viewport; such widgets may
// lie partly outside the window.
bool scrolledContent(const QWidget *widget)
{
    // The walk starts at the widget itself and stops at the top-level window, whose parent is
    // null.
    for (; widget; widget = widget->parentWidget()) {
        if (isScrollAreaContent(widget))
            return true;
    }
    // Nothing up the chain scrolls, so the caller checks the widget against the window's
    // rectangle.
    return false;
}

// The room a window's client area has on the screen, its frame and title bar around it.
QSize clientRoom(const QWidget &w)
{
    // The title bar height comes from the window's style, so the room adapts to the platform's
    // decoration.
    const int titleBar = w.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &w);
    // Four pixels of frame on each side and the title bar on top: a 1920x1040 available area with
    // a 30 px title bar leaves 1912x1002.
    return QGuiApplication::primaryScreen()->availableGeometry().size().shrunkBy(QMargins(4, titleBar + 4, 4, 4));
}

// A first start: the larger of the design's size and two thirds of the screen, never more than the screen holds.
QSize firstStartSize(const QWidget &w)
{
    // Uses the primary screen only; the window is assumed to open there.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // 812x604 is the floor and nine tenths of the screen the usual size: 1920x1040 gives 1728x936,
    // while an 800x600 screen gives 720x540, raised to 812x604, then bounded to 792x558 by the
    // client room with a 30 px title bar.
    return QSize(812, 604).expandedTo(area.size() * 9 / 10).boundedTo(clientRoom(w));
}

// The OFX targets in the order the parser lists them; the version combo must hold the same list
// and default to its first entry.
QStringList ofxTargets()
{
    QStringList targets;
    TOFXParser::FillOFXVersions(targets);
    return targets;
}

} // namespace

// Each design name must resolve to a child of the window, so code that looks controls up by name
// keeps working.
TEST_F(MainWindow, EveryControlCarriesItsDesignName)
{
    // Created but not shown: findChild finds hidden children as well.
    createWindow();
    const QStringList names = {u"Panel1"_s,
                               u"edFileName"_s,
                               u"btBrowse"_s,
                               u"Scrollbox1"_s,
                               u"Splitter1"_s,
                               u"tcMain"_s,
                               u"tsTransactions"_s,
                               u"tsSource"_s,
                               u"tsIssues"_s,
                               u"tsLog"_s,
                               u"paInputDates"_s,
                               u"laInputDateFormat"_s,
                               u"InputDateFormat"_s,
                               u"Label1"_s,
                               u"edYear"_s,
                               u"paPDFLibrary"_s,
                               u"Label6"_s,
                               u"PDFLibrary"_s,
                               u"paEncoding"_s,
                               u"laEncoding"_s,
                               u"cbEncoding"_s,
                               u"paInputCSV"_s,
                               u"ckProcessAsIs"_s,
                               u"paBottomButtons"_s,
                               u"btChangeAmountSign"_s,
                               u"laShowDates"_s,
                               u"ShowDates"_s,
                               u"laProgress"_s,
                               u"btSave"_s,
                               u"paOUT"_s,
                               u"Splitter2"_s,
                               u"grTransactions"_s,
                               u"paOFXEncoding"_s,
                               u"laOFXEncoding"_s,
                               u"cbOFXEncoding"_s,
                               u"paCurrency"_s,
                               u"laCurrency"_s,
                               u"cbCurrency"_s,
                               u"paOFXBalance"_s,
                               u"laBalance"_s,
                               u"edOFXBalance"_s,
                               u"paOFXBankID"_s,
                               u"Label3"_s,
                               u"edOFXBankID"_s,
                               u"paOFXBranchId"_s,
                               u"laOFXBranchID"_s,
                               u"OFXBranchID"_s,
                               u"paINTUBID"_s,
                               u"Label4"_s,
                               u"edINTUBID"_s,
                               u"btINTUBIDUS"_s,
                               u"btINTUBIDCanada"_s,
                               u"ButtonLookup"_s,
                               u"paQIFTarget"_s,
                               u"Label5"_s,
                               u"cbQIFTarget"_s,
                               u"paOFXVersion"_s,
                               u"Label2"_s,
                               u"cbOFXVersion"_s,
                               u"paCSVDateFormat"_s,
                               u"laCSVDates"_s,
                               u"cbOutputCSVDateFormat"_s,
                               u"paQIFOutputDates"_s,
                               u"laOutputQIFDates"_s,
                               u"cbQIFOutputDateFormat"_s,
                               u"laQIFOutputDateFormat"_s,
                               u"paOpenAfterSave"_s,
                               u"ckOpenAfterSave"_s,
                               u"paRegenerateReferences"_s,
                               u"ckRegenerateReferences"_s,
                               u"paDeterministicReferences"_s,
                               u"ckDeterministicReferences"_s,
                               u"paDuplicatePayeeMemo"_s,
                               u"DuplicatePayeeMemo"_s,
                               u"paDuplicateMemoPayee"_s,
                               u"DuplicateMemoPayee"_s,
                               u"rgCSVTarget"_s,
                               u"meSource"_s,
                               u"meIssues"_s,
                               u"LogList"_s,
                               u"MainMenu1"_s};
    // SCOPED_TRACE adds the name to any failure, since one loop checks many controls.
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_NE(window->findChild<QWidget *>(name), nullptr);
    }
    // Menu items are looked up as QObject, since they are actions and not widgets.
    for (const QString &name :
         {u"MenuItem4"_s, u"MenuItem5"_s, u"MenuItem6"_s, u"miExcelToIIF"_s, u"MenuItem1"_s, u"MenuItem2"_s}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_NE(window->findChild<QObject *>(name), nullptr);
    }
}

// The README names every input encoding the window offers, with the code page it reads.
TEST_F(MainWindow, TheReadmeNamesTheInputEncodings)
{
    createWindow();
    // The README path is relative to the test data folder, two levels up.
    const QString readme = QString::fromUtf8(testsupport::readFile(testsupport::dataPath(u"../../README.md"_s)));
    const qsizetype at = readme.indexOf(u"- Input encodings:"_s);
    ASSERT_GE(at, 0);
    // The paragraph runs to the next line starting "- "; when none follows, indexOf gives -1, the
    // length goes negative and mid takes the rest of the file.
    const QString paragraph = readme.mid(at, readme.indexOf(u"\n- "_s, at + 1) - at);
    for (int i = 0; i < window->cbEncoding->count(); ++i) {
        SCOPED_TRACE(window->cbEncoding->itemText(i).toStdString());
        // Each item text must appear in double quotes, so a partial word match elsewhere in the
        // paragraph does not count.
        EXPECT_TRUE(paragraph.contains(u'"' + window->cbEncoding->itemText(i) + u'"'));
    }
    EXPECT_TRUE(readme.contains(u"read right only when it is saved as UTF-8 or UTF-16"_s));
}

// Runs on the fixture's default settings and checks every default a first start shows.
TEST_F(MainWindow, FirstStartShowsTheDefaults)
{
    createWindow();
    // The spy is attached before the window is shown, so the automatic Browse click on first idle
    // is counted.
    QSignalSpy browse(window->btBrowse, &QPushButton::clicked);
    showWindow();
    TfmMain &w = *window;

    // QUORLIN_VERSION is a build-time macro; the title must carry it in parentheses.
    EXPECT_EQ(w.windowTitle(), u"Quorlin ("_s + QStringLiteral(QUORLIN_VERSION) + u')');
    EXPECT_EQ(comboText(u"InputDateFormat"_s), u"M/D/Y"_s);
    EXPECT_EQ(comboText(u"cbEncoding"_s), u"Western (ANSI)"_s);
    EXPECT_EQ(comboText(u"cbOFXEncoding"_s), u"Western (ANSI)"_s);
    EXPECT_EQ(comboText(u"ShowDates"_s), u"MM/DD/YYYY"_s);
    EXPECT_EQ(comboText(u"cbCurrency"_s), u"USD"_s);
    EXPECT_EQ(w.cbCurrency->count(), 173); // duplicates kept
    // The last of the 173 items, so the list's end is checked as well as its size.
    EXPECT_EQ(w.cbCurrency->itemText(172), u"ZWD"_s);
    const QStringList targets = ofxTargets();
    ASSERT_FALSE(targets.isEmpty());
    EXPECT_EQ(w.cbOFXVersion->count(), targets.size());
    EXPECT_EQ(comboText(u"cbOFXVersion"_s), targets.first());
    // One library is offered but none is selected until the user picks it.
    EXPECT_EQ(w.PDFLibrary->currentIndex(), -1);
    EXPECT_EQ(w.PDFLibrary->count(), 1);
    EXPECT_TRUE(checked(u"ckOpenAfterSave"_s));
    EXPECT_FALSE(checked(u"ckProcessAsIs"_s));
    EXPECT_FALSE(checked(u"ckDeterministicReferences"_s));
    EXPECT_FALSE(checked(u"DuplicateMemoPayee"_s));
    EXPECT_EQ(w.edINTUBID->text(), u"3000"_s);
    EXPECT_EQ(w.edOFXBalance->text(), u"0.00"_s);
    EXPECT_TRUE(w.edOFXBankID->text().isEmpty());
    EXPECT_TRUE(w.edFileName->text().isEmpty());

    // The current year and the twenty before it; the dates without a year take the current one.
    EXPECT_EQ(w.edYear->minimum(), 2005);
    // The current year caps the range; the minimum checked just above lies twenty years below it.
    EXPECT_EQ(w.edYear->maximum(), 2025);
    EXPECT_EQ(w.edYear->value(), 2025);
    // statementYear must follow the spin box, since it is what dates without a year receive.
    EXPECT_EQ(w.statementYear(), 2025);

    // downloads() is the fixture's Downloads folder; without one the dialog starts at home
    // instead.
    EXPECT_EQ(w.OpenDialog1.InitialDir, downloads());
    EXPECT_TRUE(w.OpenDialog1.FileName.isEmpty());
    EXPECT_TRUE(w.SaveDialog1.InitialDir.isEmpty());
    // The open filter must admit macro-enabled workbooks by their upper-case extension.
    EXPECT_TRUE(w.OpenDialog1.Filter.contains(u"*.XLSM"_s));

    // The design's client size or more, in the middle of the screen and inside it, not maximised.
    EXPECT_EQ(w.size(), firstStartSize(w));
    // The whole frame, title bar included, must fit the available area, not just the client
    // rectangle.
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(w.frameGeometry()));
    EXPECT_FALSE(w.isMaximized());
    // A 16 px tolerance on the centre allows for the frame and title bar around the client
    // geometry.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // the frame around it is centred, its title bar above
    EXPECT_LE(std::abs(w.geometry().center().x() - area.center().x()), 16);
    EXPECT_LE(std::abs(w.geometry().center().y() - area.center().y()), 16);

    EXPECT_TRUE(w.tsTransactions->isVisible());
    // The transactions tab is the one selected at start.
    EXPECT_EQ(w.tcMain->currentWidget(), w.tsTransactions);

    // The open dialog is offered once, when the window is first idle, over the window.
    EXPECT_EQ(browse.count(), 1);
    // At most one open request is recorded, and any that is must be parented to the main window.
    EXPECT_LE(dialogs.openRequests.size(), 1u);
    for (const FileDialogRequest &request : dialogs.openRequests)
        EXPECT_EQ(request.parent, &w);
    // FirstTime is cleared once the first-idle work runs; hiding and showing again must not click
    // Browse a second time.
    EXPECT_FALSE(w.FirstTime);
    w.hide();
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(browse.count(), 1);
}

// Checks the full key order of a close, then that a second close reuses the same keys rather than
// appending.
TEST_F(MainWindow, ClosingWritesTheOptionsInTheirOrder)
{
    showWindow();
    // Taken while shown, since the stored width and height must equal the size the user saw.
    const QSize shown = window->size();
    closeWindow();
    // "installed" stays second and every key of closeKeys follows, in that order.
    EXPECT_EQ(storedKeys(), QStringList({u"[main]"_s, u"installed"_s}) + closeKeys);
    EXPECT_EQ(storedValue(u"installed"_s), u"45000"_s); // never rewritten
    EXPECT_EQ(storedValue(u"loadpath"_s), QString());
    EXPECT_EQ(storedValue(u"DefaultCurrency"_s), u"USD"_s);
    EXPECT_EQ(storedValue(u"outputencoding"_s), u"Western (ANSI)"_s);
    EXPECT_EQ(storedValue(u"generateuniquereferences"_s), u"1"_s);
    EXPECT_EQ(storedValue(u"ofxversion"_s), ofxTargets().first());
    // The stored size is the client size, not the frame's.
    EXPECT_EQ(storedValue(u"formwidth"_s), QString::number(shown.width()));
    EXPECT_EQ(storedValue(u"formheight"_s), QString::number(shown.height()));
    EXPECT_EQ(storedValue(u"Maximized"_s), u"0"_s);
    EXPECT_EQ(storedValue(u"OpenAfterSave"_s), u"1"_s);
    EXPECT_EQ(storedValue(u"inputdateformat"_s), u"M/D/Y"_s);

    // A second close rewrites the same keys in place.
    showWindow();
    closeWindow();
    // Same list again: no key duplicated, none moved to the end.
    EXPECT_EQ(storedKeys(), QStringList({u"[main]"_s, u"installed"_s}) + closeKeys);
}

// The settings file is turned into a folder after the window has read it, so only the write on
// close can fail.
TEST_F(MainWindow, ASettingsFileThatCannotBeWrittenIsReportedAndTheWindowStillCloses)
{
    showWindow();
    ASSERT_TRUE(QFile::remove(settingsFile()));
    ASSERT_TRUE(QDir().mkpath(settingsFile())); // a folder in the file's place: no write can succeed
    // close must still return true and hide the window; a failed save does not keep it open.
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    // Exactly one message: the failure is reported once, with the file's path in the text.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages.front().text.contains(u"Cannot write the settings file"_s));
    // The folder must go so the fixture finds its settings path free again.
    ASSERT_TRUE(QDir(settingsFile()).removeRecursively());
}

// A folder in the file's place from the start: the window must open with defaults and warn once.
TEST_F(MainWindow, ASettingsFileThatCannotBeOpenedGivesTheDefaultsSaysSoOnceAndWritesNothing)
{
    ASSERT_TRUE(QFile::remove(settingsFile()));
    ASSERT_TRUE(QDir().mkpath(settingsFile()));
    showWindow();
    EXPECT_EQ(comboText(u"cbCurrency"_s), u"USD"_s);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The text names the file and gives the reason "it is a folder"; the first sentence says
    // changes will not be kept.
    EXPECT_EQ(dialogs.messages[0].text, u"Quorlin starts with the settings it could read, but changes to them will "
                                        u"not be kept.\nCannot read the settings file "_s
                                            + settingsFile() + u": it is a folder"_s);
    EXPECT_EQ(dialogs.messages[0].icon, MesBoxIcon::Warning);
    // The read failure does not stop the first-idle open dialog.
    EXPECT_EQ(dialogs.openRequests.size(), 1u) << "the open dialog is still offered";

    closeWindow();
    EXPECT_EQ(dialogs.messages.size(), 1u) << "said once: closing writes nothing, and fails at nothing";
    // The folder is left as it was, and it remains the settings folder's only entry, so no side
    // file was created next to it.
    EXPECT_TRUE(QFileInfo(settingsFile()).isDir());
    EXPECT_EQ(QDir(settingsFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{u"Quorlin.ini"_s});
    ASSERT_TRUE(QDir(settingsFile()).removeRecursively());
}

TEST_F(MainWindow, ASettingsFileThatHoldsNoSettingsIsMovedAsideAndTheWindowSaysWhere)
{
    // Four NUL bytes ahead of text that would otherwise parse; the expected outcome is that the
    // file is rejected and its CAD ignored.
    static const char raw[] = "\0\0\0\0[main]\nDefaultCurrency=CAD\n";
    // Built from the array with an explicit length, since the const char* constructor would stop
    // at the first NUL and give an empty array.
    const QByteArray damaged(raw, sizeof raw - 1);
    seedSettings(damaged);
    showWindow();
    // The damaged file is moved to a name made of the settings path with an ".unreadable-" suffix
    // and the current date.
    const QString aside = settingsFile() + u".unreadable-2025-06-15"_s;
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, u"The settings file "_s + settingsFile()
                                            + u" could not be read as settings. It was moved to "_s + aside
                                            + u", and Quorlin starts with its default settings."_s);
    EXPECT_EQ(dialogs.messages[0].icon, MesBoxIcon::Warning);
    // The moved file keeps the damaged bytes exactly, NULs included.
    EXPECT_EQ(testsupport::readFile(aside), damaged);
    EXPECT_EQ(comboText(u"cbCurrency"_s), u"USD"_s);

    closeWindow();
    // The close writes a fresh file with the full key list in place of the moved one.
    EXPECT_EQ(storedKeys(), QStringList({u"[main]"_s, u"installed"_s}) + closeKeys);
    showWindow(); // the new file reads, and nothing more is said
    EXPECT_EQ(dialogs.messages.size(), 1u);
    // The restart neither warns again nor touches the moved file.
    EXPECT_EQ(testsupport::readFile(aside), damaged);
}

TEST_F(MainWindow, AReadOnlySettingsFolderGivesTheStoredOptionsAndWritesNothing)
{
    // The superuser ignores permission bits, so the read-only folder would not block writes and
    // the test could not hold.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    seedSettings("[main]\ninstalled=45000\nDefaultCurrency=CAD\n");
    // A second file in the folder, which must survive untouched and is listed at the end.
    testsupport::writeFile(settingsFolder() + u"/zantrel.ini"_s, "[main]\ncin=ABC\n");
    // Read and search only: the existing file stays readable but nothing in the folder can be
    // created or written.
    QFile::setPermissions(settingsFolder(), QFile::ReadOwner | QFile::ExeOwner);
    showWindow();
    // The stored currency is still read even though saving is impossible.
    EXPECT_EQ(comboText(u"cbCurrency"_s), u"CAD"_s);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The write problem is found at start, so the warning comes before any change is made.
    EXPECT_EQ(dialogs.messages[0].text, u"Quorlin starts with the settings it could read, but changes to them will "
                                        u"not be kept.\nCannot write the settings file "_s
                                            + settingsFile() + u": Permission denied"_s);
    // A change the window cannot keep; the file must still hold CAD afterwards.
    control<QComboBox>(u"cbCurrency"_s)->setCurrentText(u"EUR"_s);
    closeWindow();
    // Write permission is restored before the checks so the fixture can clean the folder up even
    // if an expectation fails.
    QFile::setPermissions(settingsFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(dialogs.messages.size(), 1u);
    // Byte-for-byte the seeded text: the close wrote nothing.
    EXPECT_EQ(settingsText(), u"[main]\ninstalled=45000\nDefaultCurrency=CAD\n"_s);
    // Only the two seeded files remain; no temporary or backup file was left behind.
    EXPECT_EQ(QDir(settingsFolder()).entryList(QDir::Files), (QStringList{u"Quorlin.ini"_s, u"zantrel.ini"_s}));
}

TEST_F(MainWindow, AFirstStartIsRecordedBeforeAnythingElse)
{
    // An empty file counts as a first start, so "installed" gets a fresh value instead of a kept
    // one.
    seedSettings(QByteArray());
    showWindow();
    closeWindow();
    const QStringList keys = storedKeys();
    ASSERT_GE(keys.size(), 2);
    EXPECT_EQ(keys.mid(0, 2), QStringList({u"[main]"_s, u"installed"_s}));
    // installed is written as a day count; keys after it follow closeKeys exactly.
    EXPECT_EQ(storedValue(u"installed"_s), u"45823"_s); // days from 30 Dec 1899 to 15 Jun 2025
    EXPECT_EQ(keys.mid(2), closeKeys);
}

// Changes every restorable option, restarts the window, and checks that each comes back.
TEST_F(MainWindow, ASecondStartRestoresWhatWasChanged)
{
    showWindow();
    TfmMain *w = window.get();
    const QStringList targets = ofxTargets();
    // At least three targets are needed so index 2 is a real, non-default choice.
    ASSERT_GE(targets.size(), 3);
    w->cbOFXEncoding->setCurrentText(u"UTF8"_s);
    w->cbOFXVersion->setCurrentIndex(2);
    w->InputDateFormat->setCurrentText(u"D/M/Y"_s);
    w->edYear->setValue(2019);
    w->cbEncoding->setCurrentText(u"Hebrew"_s);
    w->ShowDates->setCurrentText(u"YYYY-MM-DD"_s);
    w->cbCurrency->setCurrentIndex(4);
    w->edOFXBankID->setText(u"021000021"_s);
    w->OFXBranchID->setText(u"77"_s);
    w->ckDeterministicReferences->setChecked(true);
    w->DuplicateMemoPayee->setChecked(true);
    w->ckOpenAfterSave->setChecked(false);
    w->ckProcessAsIs->setChecked(true);

    // restartWindow replaces the window, so the pointer is read again from the fixture.
    restartWindow();
    w = window.get();
    EXPECT_EQ(w->cbOFXEncoding->currentText(), u"UTF8"_s);
    EXPECT_EQ(w->cbOFXVersion->currentIndex(), 2);
    EXPECT_EQ(w->cbOFXVersion->currentText(), targets.at(2));
    EXPECT_EQ(w->InputDateFormat->currentText(), u"D/M/Y"_s);
    EXPECT_EQ(w->cbEncoding->currentText(), u"Hebrew"_s);
    EXPECT_EQ(w->ShowDates->currentText(), u"YYYY-MM-DD"_s);
    EXPECT_EQ(w->cbCurrency->currentIndex(), 4);
    EXPECT_EQ(w->edOFXBankID->text(), u"021000021"_s);
    EXPECT_EQ(w->OFXBranchID->text(), u"77"_s);
    EXPECT_TRUE(w->ckDeterministicReferences->isChecked());
    EXPECT_TRUE(w->DuplicateMemoPayee->isChecked());
    EXPECT_FALSE(w->ckOpenAfterSave->isChecked());
    EXPECT_TRUE(w->ckProcessAsIs->isChecked());
    // The year is not an option: every start offers the current year again.
    EXPECT_EQ(w->edYear->value(), 2025);
    EXPECT_EQ(w->statementYear(), 2025);
}

TEST_F(MainWindow, StoredTextsSelectTheirItemsWithoutRegardToCase)
{
    // Each case seeds one stored line and names the combo and the index it must select.
    const struct
    {
        const char *stored;
        QString combo;
        int index;
    } cases[] = {
        {"DefaultCurrency=CAD", u"cbCurrency"_s, 4}, // the first CAD, not the one at its alphabetical place
        {"DefaultCurrency=cad", u"cbCurrency"_s, 4},        {"DefaultCurrency=XYZ", u"cbCurrency"_s, 0},
        {"showdates=dd.mm.yyyy", u"ShowDates"_s, 3},        {"showdates=", u"ShowDates"_s, 0},
        {"outputencoding=utf8", u"cbOFXEncoding"_s, 1},     {"outputencoding=Unicode", u"cbOFXEncoding"_s, 0},
        {"encoding=japanese", u"cbEncoding"_s, 5},          {"encoding=Klingon", u"cbEncoding"_s, 0},
        {"inputdateformat=y/m/d", u"InputDateFormat"_s, 2}, {"ofxversion=no such target", u"cbOFXVersion"_s, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        // A fresh file for each case; "installed" is present so it is not treated as a first
        // start.
        seedSettings(QByteArray("[main]\ninstalled=45000\n") + c.stored + '\n');
        createWindow();
        EXPECT_EQ(control<QComboBox>(c.combo)->currentIndex(), c.index);
        // The window goes first, then the settings module is finalised and started again, so the
        // next case reads its own seeded file.
        window.reset();
        finalizeSettingsModule();
        initSettingsModule();
    }
}

TEST_F(MainWindow, AStoredPathIsOfferedAndKeptWhenNothingIsChosen)
{
    const QString folder = workFolder();
    // The stored paths lie in the fixture's work folder, a folder that exists.
    seedSettings(
        (u"[main]\ninstalled=45000\nloadpath="_s + folder + u"/may.csv\nsavepath="_s + folder + u"/may.OFX\n"_s)
            .toUtf8());
    showWindow();
    // A stored path is split into a folder with a trailing slash and a bare file name for each
    // dialog.
    ASSERT_EQ(window->OpenDialog1.InitialDir, folder + u'/');
    EXPECT_EQ(window->OpenDialog1.FileName, u"may.csv"_s);
    EXPECT_EQ(window->SaveDialog1.InitialDir, folder + u'/');
    EXPECT_EQ(window->SaveDialog1.FileName, u"may.OFX"_s);

    // The first-idle dialog was cancelled: the stored paths survive the close whole.
    closeWindow();
    EXPECT_EQ(storedValue(u"loadpath"_s), folder + u"/may.csv"_s);
    EXPECT_EQ(storedValue(u"savepath"_s), folder + u"/may.OFX"_s);
}

// Chooses files through the stubbed dialogs and checks that the next dialog and the closing write
// follow those choices.
TEST_F(MainWindow, ThePathsChosenLastAreStored)
{
    showWindow();
    const QString folder = workFolder();
    // Two files chosen at once; the first of them sets the folder and file name the next dialog
    // starts with.
    dialogs.openAnswers.push_back({folder + u"/june.csv"_s, folder + u"/july.csv"_s});
    ASSERT_TRUE(window->OpenDialog1.Execute(window.get()));
    // The saved name has no extension; it is stored as the dialog returned it.
    dialogs.saveAnswers.push_back(folder + u"/out/june"_s);
    ASSERT_TRUE(window->SaveDialog1.Execute(window.get()));

    // The next run starts where the last one ended.
    dialogs.openAnswers.push_back({});
    EXPECT_FALSE(window->OpenDialog1.Execute(window.get()));
    ASSERT_FALSE(dialogs.openRequests.empty());
    EXPECT_EQ(dialogs.openRequests.back().folder, folder);
    EXPECT_EQ(dialogs.openRequests.back().fileName, u"june.csv"_s);
    EXPECT_EQ(dialogs.openRequests.back().parent, window.get());
    // Saving asks the dialog to confirm before overwriting an existing file.
    EXPECT_TRUE(dialogs.saveRequests.back().confirmOverwrite);

    closeWindow();
    EXPECT_EQ(storedValue(u"loadpath"_s), folder + u"/june.csv"_s);
    EXPECT_EQ(storedValue(u"savepath"_s), folder + u"/out/june"_s); // as confirmed
}

TEST_F(MainWindow, TheOpenDialogStartsAtHomeWithoutADownloadsFolder)
{
    // Without a Downloads folder the open dialog starts in the user's home folder.
    QDir(downloads()).removeRecursively();
    createWindow();
    EXPECT_EQ(window->OpenDialog1.InitialDir, QDir::homePath());
}

TEST_F(MainWindow, BoundsAreRestoredOnlyWhereAScreenIs)
{
    // Uses the primary screen's available area, which is where the centred cases are measured.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const struct
    {
        const char *name;
        QByteArray stored;
        bool centred;
        QSize size;
    } cases[] = {
        {"stored bounds", "formleft=20\nformtop=30\nformwidth=700\nformheight=500\n", false, QSize(700, 500)},
        {"width 0 centres", "formleft=20\nformtop=30\nformwidth=0\nformheight=500\n", true, QSize()},
        {"off every screen", "formleft=90000\nformtop=90000\nformwidth=700\nformheight=500\n", true, QSize()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        seedSettings("[main]\ninstalled=45000\n" + c.stored);
        createWindow();
        // An invalid expected size stands for the first-start size computed for this window.
        EXPECT_EQ(window->size(), c.size.isValid() ? c.size : firstStartSize(*window));
        if (c.centred) {
            // Only the horizontal centre is compared; the title bar shifts the vertical one.
            EXPECT_LE(std::abs(window->geometry().center().x() - area.center().x()), 16);
        } else {
            // Restored bounds keep the stored position exactly when it lies on a screen.
            EXPECT_EQ(window->pos(), QPoint(20, 30));
        }
        // Reset between cases so the next window reads its own seeded bounds.
        window.reset();
        finalizeSettingsModule();
        initSettingsModule();
    }
}

TEST_F(MainWindow, RestoredBoundsAreClampedToTheScreen)
{
    const struct
    {
        const char *name;
        QByteArray stored;
    } cases[] = {
        {"larger than the screen", "formleft=-50\nformtop=-40\nformwidth=3000\nformheight=2000\n"},
        {"hanging off the bottom right", "formleft=700\nformtop=700\nformwidth=700\nformheight=500\n"},
        {"smaller than the window can be", "formleft=10\nformtop=10\nformwidth=5\nformheight=5\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        seedSettings("[main]\ninstalled=45000\n" + c.stored);
        // Shown, so the frame geometry includes the window decoration being clamped.
        showWindow();
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect frame = window->frameGeometry();
        // The frame, title bar included, must end up inside the available area.
        EXPECT_TRUE(area.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        EXPECT_GE(window->width(), window->minimumWidth());
        EXPECT_GE(window->height(), window->minimumHeight());
        // Guards the check above: a minimum near zero would let any size pass.
        EXPECT_GT(window->minimumWidth(), 400); // no smaller than its controls, on a screen that has the room
        window.reset();
        finalizeSettingsModule();
        initSettingsModule();
    }
}

TEST_F(MainWindow, AStoredMaximisedWindowOpensMaximisedAndIsStoredSo)
{
    // The stored size is smaller than the screen, so only the maximised state can explain the size
    // shown.
    seedSettings("[main]\ninstalled=45000\nformleft=20\nformtop=30\nformwidth=500\nformheight=400\nMaximized=1\n");
    createWindow();
    // The state is set before showing, so the window opens maximised instead of resizing after it
    // appears.
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized); // before it is shown
    showWindow();
    EXPECT_TRUE(window->isMaximized());
    const QSize shown = window->size();
    closeWindow();
    EXPECT_EQ(storedValue(u"Maximized"_s), u"1"_s);
    // The width written is the maximised size shown, not the 500 that was stored.
    EXPECT_EQ(storedValue(u"formwidth"_s), QString::number(shown.width()));
}

// Every visible control lies inside its container (so inside the window), no two visible siblings overlap, and the
// controls hidden for good stay hidden.
// Every visible control lies inside its container (so inside the window), is not squeezed below its own least
// size, and no two visible siblings overlap.
void expectControlsFit(const TfmMain &w)
{
    // findChildren is recursive, so every named descendant is checked, not just direct children.
    const QList<QWidget *> all = w.findChildren<QWidget *>();
    int checkedControls = 0;
    for (QWidget *widget : all) {
        // Unnamed, hidden and Qt-internal widgets are skipped; hidden ones take no room.
        if (!isControl(widget))
            continue;
        SCOPED_TRACE(widget->objectName().toStdString());
        ++checkedControls;
        // A visible control with zero width or height would be invisible though reported visible.
        EXPECT_GT(widget->width(), 0);
        EXPECT_GT(widget->height(), 0);
        // What scrolls lies inside its own container; the scroll area shows part of it, and lies in the window.
        if (scrolledContent(widget)) {
            // The scroll area's own content widget is skipped: it may be larger than its viewport
            // by design.
            if (!isScrollAreaContent(widget)) {
                EXPECT_TRUE(widget->parentWidget()->rect().contains(widget->geometry()));
            }
        } else {
            // Maps the control's origin into window coordinates so nested panels are checked
            // against the window's client rectangle.
            const QRect inWindow(widget->mapTo(&w, QPoint(0, 0)), widget->size());
            EXPECT_TRUE(w.rect().contains(inWindow))
                << inWindow.x() << "," << inWindow.y() << " " << inWindow.width() << "x" << inWindow.height();
            // cut off: narrower or lower than it can be drawn (the progress label takes what room is left)
            if (widget->objectName() != u"laProgress"_s && !qobject_cast<QSplitter *>(widget)) {
                // a size set outright wins over the hint, as in the layouts
                const QSizePolicy policy = widget->sizePolicy();
                const QSize hint = widget->minimumSizeHint();
                // Order of precedence: an explicit minimum, then 0 for an Ignored policy, then the
                // minimum size hint; a label with no minimum, a Preferred policy and a 60 px hint
                // must be at least 60 px wide.
                const int leastWidth = widget->minimumWidth() > 0                          ? widget->minimumWidth()
                                       : policy.horizontalPolicy() == QSizePolicy::Ignored ? 0
                                                                                           : hint.width();
                const int leastHeight = widget->minimumHeight() > 0                       ? widget->minimumHeight()
                                        : policy.verticalPolicy() == QSizePolicy::Ignored ? 0
                                                                                          : hint.height();
                EXPECT_GE(widget->width(), leastWidth);
                EXPECT_GE(widget->height(), leastHeight);
            }
        }

        // A top-level widget has no parent and no siblings to compare.
        QWidget *parent = widget->parentWidget();
        // Children of a scroll area's viewport are not compared with each other.
        if (!parent || qobject_cast<QScrollArea *>(parent->parentWidget()))
            continue;
        // Direct children only: deeper descendants are compared within their own parents on their
        // own turn.
        const QList<QWidget *> siblings = parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *other : siblings) {
            if (other == widget || !isControl(other))
                continue;
            // Geometries share the parent's coordinates here, so any intersection is a real
            // overlap.
            EXPECT_FALSE(widget->geometry().intersects(other->geometry())) << other->objectName().toStdString();
        }
    }
    // More than 40 controls must be checked, so the test cannot pass by finding next to none of
    // them.
    EXPECT_GT(checkedControls, 40);
}

TEST_F(MainWindow, ControlsFitTheWindowWithoutOverlapping)
{
    showWindow();
    TfmMain &w = *window;
    // The window must open at the first-start size before the fit is checked.
    ASSERT_EQ(w.size(), firstStartSize(w));
    expectControlsFit(w);

    // As small as it goes: Convert still whole and inside, nothing cut off or on top of another.
    w.resize(1, 1);
    QApplication::processEvents();
    {
        SCOPED_TRACE("least size");
        EXPECT_EQ(w.size(), w.minimumSize());
        expectControlsFit(w);
        // The Convert button must stay whole and inside the window at the least size.
        const QRect convert(w.btSave->mapTo(&w, QPoint(0, 0)), w.btSave->size());
        EXPECT_TRUE(w.rect().contains(convert));
    }
    // Back to the first-start size so the visibility checks run in a normal layout.
    w.resize(firstStartSize(w));
    QApplication::processEvents();

    for (const QString &name : hiddenForGood) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(control<QWidget>(name)->isVisible());
    }
    // Tab pages are hidden through the tab bar, since a page not current is never visible anyway.
    EXPECT_FALSE(w.tcMain->isTabVisible(w.tcMain->indexOf(w.tsLog)));
    EXPECT_FALSE(w.tcMain->isTabVisible(w.tcMain->indexOf(w.tsIssues)));
    // miExcelToIIF is an action, so its own visibility flag is checked.
    EXPECT_FALSE(w.miExcelToIIF->isVisible());
    // The output panels and the CSV input panel that must stay visible at start.
    for (const QString &name : {u"paOFXEncoding"_s, u"paCurrency"_s, u"paOFXBalance"_s, u"paOFXBankID"_s,
                                u"paOFXBranchId"_s, u"paOFXVersion"_s, u"paOpenAfterSave"_s,
                                u"paDeterministicReferences"_s, u"paDuplicateMemoPayee"_s, u"paInputCSV"_s}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(control<QWidget>(name)->isVisible());
    }
}

// Return or keypad Enter in an edit presses Convert only after the edit has committed its text or
// value.
TEST_F(MainWindow, ReturnPressesConvertAfterTheEditHasItsValue)
{
    showWindow();
    TfmMain &w = *window;
    QString bankIdAtConvert;
    int yearAtConvert = 0;
    // Connected before the spy, this lambda captures the edits' state at the moment Convert is
    // clicked.
    QObject::connect(w.btSave, &QPushButton::clicked, &w, [&] {
        bankIdAtConvert = w.edOFXBankID->text();
        yearAtConvert = w.edYear->value();
    });
    QSignalSpy convert(w.btSave, &QPushButton::clicked);

    // The window must be active for the focused edit to receive the simulated keys.
    w.activateWindow();
    w.edOFXBankID->setFocus();
    QTest::keyClicks(w.edOFXBankID, u"12345"_s);
    QTest::keyClick(w.edOFXBankID, Qt::Key_Return);
    EXPECT_EQ(convert.count(), 1);
    EXPECT_EQ(bankIdAtConvert, u"12345"_s);

    w.edYear->setFocus();
    // Selecting all first makes the typed year replace the current value instead of adding digits
    // to it.
    w.edYear->selectAll();
    QTest::keyClicks(w.edYear, u"2019"_s);
    // Keypad Enter carries KeypadModifier, so both Return keys are tested.
    QTest::keyClick(w.edYear, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(convert.count(), 2);
    EXPECT_EQ(yearAtConvert, 2019);

    // Return in the source text is the text's own.
    w.tcMain->setCurrentWidget(w.tsSource);
    w.meSource->setFocus();
    // Return inside the multi-line source text inserts a line, so the count stays at two.
    QTest::keyClick(w.meSource, Qt::Key_Return);
    EXPECT_EQ(convert.count(), 2);
}

TEST_F(MainWindow, OnlineHelpOpensTheConfiguredPage)
{
    HelpPageCatcher catcher;
    // All https URLs go to the catcher's open slot instead of a browser.
    QDesktopServices::setUrlHandler(u"https"_s, &catcher, "open");
    // The configured address, which the menu item must pass on unchanged.
    MyApp().onlineHelpUrl = u"https://example.com/quorlin/help"_s;
    createWindow();
    EXPECT_TRUE(window->MenuItem2->isEnabled());
    window->MenuItem2->trigger();
    // Removed before the assertions, since a failing ASSERT returns early and would leave the
    // handler installed.
    QDesktopServices::unsetUrlHandler(u"https"_s);
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls.first(), QUrl(u"https://example.com/quorlin/help"_s));

    // A new window is built so the help item's state is worked out again from the empty address.
    window.reset();
    finalizeSettingsModule();
    initSettingsModule();
    MyApp().onlineHelpUrl.clear();
    createWindow();
    // With no address configured the help item is disabled.
    EXPECT_FALSE(window->MenuItem2->isEnabled());
}

// The bank ID buttons are hidden, but clicking them still sets both the ID and the matching
// currency.
TEST_F(MainWindow, TheHiddenBankIdButtonsSetTheIdAndTheCurrency)
{
    createWindow();
    TfmMain &w = *window;
    w.btINTUBIDCanada->click();
    EXPECT_EQ(w.edINTUBID->text(), u"2"_s);
    // Index 4 is the first CAD in the list, the same entry a stored "CAD" selects.
    EXPECT_EQ(w.cbCurrency->currentIndex(), 4);
    EXPECT_EQ(w.cbCurrency->currentText(), u"CAD"_s);
    w.btINTUBIDUS->click();
    EXPECT_EQ(w.edINTUBID->text(), u"3000"_s);
    // The US button selects index 0 of the currency list.
    EXPECT_EQ(w.cbCurrency->currentIndex(), 0);
}

#include "MainWindowTest.moc"
