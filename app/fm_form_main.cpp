/*
 * Builds and runs the converter's main window: a path row, a splitter with scrolling input options
 * on the left and tabs on the right (the transaction grid beside an output-options panel, then
 * Source, Issues and Log), and a File/Help menu. The constructor runs buildControls, then
 * connectHandlers, then FormCreate, which restores the options from Storage, opens the identity
 * and settings, and records the first start. FormCloseQuery writes the options back when the
 * window closes. The first show schedules AppIdle once, which shows any settings notice and then
 * clicks Browse. The fit and bounds helpers keep every control whole and the window inside the
 * screen's free area.
 */
#include "fm_form_main.h"

#include <algorithm>
#include <utility>

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "app3.h"
#include "fm_form_main_grid.h"
#include "formats/OFXParser.h"
#include "formats/ParsedTransactionView.h"
#include "model/DateHelper.h"
#include "runtime/Clock.h"
#include "settings_helper.h"
#include "u_browse_url.h"
#include "utils_fm.h"
#include "utils_fnc.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The wheel over a combo box or spin box that the user has not clicked into scrolls the box around it: turning it
// to scroll the option rows would otherwise change a column mapping, the year or a type on the way, and re-scan.
class TWheelScrollsBox final : public QObject
{
public:
    using QObject::QObject;

protected:
    // Returning true keeps the wheel from the box. A box that has focus keeps its own wheel
    // behaviour, because the filter lets the event through.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || widget->hasFocus())
            return false;
        // The nearest scroll area among the ancestors gets the same event on its viewport, so the
        // rows scroll as if the wheel were over empty space.
        for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
            if (auto *area = qobject_cast<QAbstractScrollArea *>(w)) {
                QCoreApplication::sendEvent(area->viewport(), event);
                return true;
            }
        }
        // With no scroll area around the box, the event is still swallowed, so the box's value
        // stays as it is.
        event->ignore();
        return true;
    }
};

// Split on commas into the currency box's items in FormCreate; the first entry, USD, is what index
// 0 selects and the default that Storage falls back to.
const QString currencyCodes =
    u"USD,GBP,EUR,AUD,CAD,NZD,BRL,AED,AFN,ALL,AMD,ANG,AOA,ARS,AUD,AWG,AZN,BAM,BBD,BDT,BGN,BHD,"
    "BIF,BMD,BND,BOB,BRL,BSD,BTN,BWP,BYR,BZD,CAD,CDF,CHF,CLP,CNY,COP,CRC,CUC,CUP,CVE,CZK,DJF,"
    "DKK,DOP,DZD,EGP,ERN,ETB,EUR,FJD,FKP,GBP,GEL,GGP,GHS,GIP,GMD,GNF,GTQ,GYD,HKD,HNL,HRK,HTG,"
    "HUF,IDR,ILS,IMP,INR,IQD,IRR,ISK,JAD,JEP,JMD,JOD,JPY,KES,KGS,KHR,KMF,KPW,KRW,KWD,KYD,KZT,"
    "LAK,LBP,LKR,LRD,LSL,LTL,LVL,LYD,MAD,MDL,MGA,MKD,MMK,MNT,MOP,MRO,MUR,MVR,MWK,MXN,MXP,MYR,"
    "MZN,NAD,NGN,NIO,NOK,NPR,NZD,OMR,PAB,PEN,PGK,PHP,PKR,PLN,PYG,QAR,RON,RSD,RUB,RWF,SAR,SBD,"
    "SCR,SDG,SEK,SGD,SHP,SLL,SOS,SPL,SRD,STD,SVC,SYP,SZL,THB,TJS,TMT,TND,TOP,TRY,TTD,TVD,TWD,"
    "TZS,UAH,UGX,USD,UYU,UZS,VEF,VND,VUV,WST,XAF,XCD,XDR,XOF,XPF,YER,ZAR,ZMK,ZWD"_s;

// Qt's filter syntax, where ";;" separates dialog entries; the patterns are listed in both letter
// cases so matching does not depend on the file system ignoring case.
const QString openFilter = u"CSV/Excel files (*.xls *.xlsx *.csv *.txt *.xlsm *.XLS *.XLSX *.CSV *.TXT *.XLSM);;"
                           "All Files (*)"_s;
const QString saveFilter = u"OFX (*.OFX *.ofx)"_s;

// The window's design sizes in pixels: the client area, the left box's starting width, and the
// fixed label and control widths of the output rows. 90 + 140 plus the row's margins and spacing
// (2 + 4 + 2) makes the 238 of the output panel.
constexpr int designClientWidth = 812;
constexpr int designClientHeight = 604;
constexpr int designInputWidth = 233;
constexpr int outputLabelWidth = 90;
constexpr int outputControlWidth = 140;
constexpr int minimumGridWidth = 100;
constexpr int outputPanelWidth = 238;

// Sets the object name and hands back the same pointer, so a widget can be created, named and
// stored in one expression.
template <class T>
T *named(T *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

QLabel *newLabel(const QString &name, const QString &text, QWidget *parent)
{
    return named(new QLabel(text, parent), name);
}

QComboBox *newCombo(const QString &name, const QStringList &items, QWidget *parent)
{
    auto *combo = named(new QComboBox(parent), name);
    combo->addItems(items);
    return combo;
}

QCheckBox *newCheck(const QString &name, const QString &text, bool checked, QWidget *parent)
{
    auto *box = named(new QCheckBox(text, parent), name);
    box->setChecked(checked);
    return box;
}

// A button of the design's size where the window has room, down to what its text needs where it has not.
void designSized(QPushButton *button, QSize design)
{
    // Fixed height, with the width free between a floor and the design width. For Convert,
    // designed 106 wide, a text that needs 80 pixels gives a range of 80 to 106; a text that needs
    // 120 gives a floor of 106.
    button->setFixedHeight(design.height());
    button->setMinimumWidth(std::min(design.width(), button->sizeHint().width()));
    button->setMaximumWidth(design.width());
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QWidget *newRow(const QString &name, int height, QWidget *parent)
{
    auto *row = named(new QWidget(parent), name);
    row->setFixedHeight(height);
    return row;
}

// The folder part of a path, with its trailing "/"; empty for a bare name.
QString folderOf(const QString &path)
{
    // "/home/u/a.csv" gives "/home/u/"; "a.csv" gives an empty folder.
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash + 1);
}

QString fileNameOf(const QString &path)
{
    // Without a slash, lastIndexOf gives -1 and mid(0) returns the whole text, so a bare name
    // stays as it is.
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// The open dialog's first folder: the desktop's Downloads folder, the home folder when that does not exist.
QString downloadsOrHome()
{
    // GetDownloadsFolder's answer is used only when it names an existing folder.
    const QString downloads = GetDownloadsFolder();
    if (!downloads.isEmpty() && QFileInfo(downloads).isDir())
        return downloads;
    return QDir::homePath();
}

void restoreCombo(QComboBox *combo, const QString &key)
{
    // The stored text, or the first item's text when the key is absent, goes to SetComboBox.
    TFNCUI::SetComboBox(combo, Storage().ReadString(key, combo->itemText(0)));
}

FileResult storeCombo(const QComboBox *combo, const QString &key)
{
    // A box with nothing selected (index -1, as PDFLibrary and cbEncoding start) writes nothing
    // and reports success, so the value stored earlier stays.
    if (combo->currentIndex() < 0)
        return {};
    return Storage().WriteString(key, combo->currentText());
}

// The screen whose free area the bounds overlap most; none when they lie off every screen.
const QScreen *screenTouching(const QRect &bounds)
{
    // Areas are multiplied in 64 bits, so a large rectangle cannot overflow int. With the strict
    // ">", a tie keeps the screen that comes first in the list.
    const QScreen *best = nullptr;
    qint64 bestArea = 0;
    const auto screens = QGuiApplication::screens();
    for (const QScreen *screen : screens) {
        const QRect common = screen->availableGeometry().intersected(bounds);
        const qint64 area = qint64(common.width()) * common.height();
        if (!common.isEmpty() && area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best;
}

} // namespace

// Handlers are connected before FormCreate, so restoring a combo or a toggled check box there runs
// its change handler. edYear is the exception, since its handler is bound last, and so is
// ckProcessAsIs, which listens to clicks only.
TfmMain::TfmMain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(u"fmMain"_s);
    setWindowTitle(u"Converter"_s);
    setWindowFlag(Qt::WindowFullscreenButtonHint);
    buildControls();
    connectHandlers();
    FormCreate();
}

TfmMain::~TfmMain()
{
    // Releases the transactions and clears the lists while the widgets still exist.
    FormDestroy();
}

QString TfmMain::GetVersion()
{
    // The cached text: a change to origin.txt during the run does not show here.
    return versionWithOriginSuffix();
}

// ---- the window as designed ----

void TfmMain::buildControls()
{
    // The central widget is later put inside m_clientScroll rather than set on the window
    // directly.
    auto *central = named(new QWidget(this), u"fmMainClient"_s);
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    Panel1 = named(new QWidget(central), u"Panel1"_s);
    // 41 pixels: the 25-pixel edit and button plus the 8-pixel top and bottom margins.
    Panel1->setFixedHeight(25 + 2 * 8);
    auto *top = new QHBoxLayout(Panel1);
    top->setContentsMargins(8, 8, 8, 8);
    top->setSpacing(5);
    edFileName = named(new QLineEdit(Panel1), u"edFileName"_s);
    edFileName->setFixedHeight(25);
    btBrowse = named(new QPushButton(u"Browse"_s, Panel1), u"btBrowse"_s);
    btBrowse->setFixedSize(93, 25);
    btBrowse->setAutoDefault(false);
    top->addWidget(edFileName, 1);
    top->addWidget(btBrowse);
    outer->addWidget(Panel1);

    // Neither side can be dragged to nothing, so the input options and the tabs always keep their
    // minimum widths.
    Splitter1 = named(new QSplitter(Qt::Horizontal, central), u"Splitter1"_s);
    Splitter1->setHandleWidth(5);
    Splitter1->setChildrenCollapsible(false);
    outer->addWidget(Splitter1, 1);

    buildInputOptions();

    tcMain = named(new QTabWidget(Splitter1), u"tcMain"_s);
    tcMain->setTabPosition(QTabWidget::North);
    // no minimum of its own: the bottom row's buttons and the output panel give it one, so Convert stays whole
    buildTransactionsTab();
    buildOtherTabs();
    tcMain->setCurrentWidget(tsTransactions);

    Splitter1->addWidget(Scrollbox1);
    Splitter1->addWidget(tcMain);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    // 233 for the options and 812 - 233 - 5 = 574 for the tabs. fitInputOptions later widens the
    // left side when its rows need more.
    Splitter1->setSizes({designInputWidth, designClientWidth - designInputWidth - Splitter1->handleWidth()});

    // On a screen smaller than the window's least size, the controls scroll instead of lying off the screen.
    m_clientScroll = named(new QScrollArea(this), u"fmMainClientScroll"_s);
    m_clientScroll->setFrameShape(QFrame::NoFrame);
    m_clientScroll->setWidgetResizable(true);
    m_clientScroll->setWidget(central);
    setCentralWidget(m_clientScroll);
    buildMenu();
    // The design size, which restoreBounds replaces from the stored or the screen-based bounds.
    resize(designClientWidth, designClientHeight);

    OpenDialog1.Title = u"Please select a bank file to convert"_s;
    SaveDialog1.Title = u"Please select folder and filename to save"_s;
    SaveDialog1.Filter = saveFilter;
}

void TfmMain::buildInputOptions()
{
    // The body holds one vertical layout of fixed-height rows, ending in a stretch that
    // addInputRow inserts above.
    Scrollbox1 = named(new TRowsScrollArea(Splitter1), u"Scrollbox1"_s);
    Scrollbox1->setWidgetResizable(true);
    // as wide as its rows, labels whole: they scroll up and down only
    Scrollbox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Scrollbox1Body = named(new QWidget(Scrollbox1), u"Scrollbox1Body"_s);
    m_inputRows = new QVBoxLayout(Scrollbox1Body);
    m_inputRows->setContentsMargins(4, 4, 4, 4);
    m_inputRows->setSpacing(0);

    // The 65 is replaced below by the grid's own height hint once the rows are in.
    paInputDates = newRow(u"paInputDates"_s, 65, Scrollbox1Body);
    auto *dates = new QGridLayout(paInputDates);
    dates->setContentsMargins(0, 4, 0, 4);
    laInputDateFormat = newLabel(u"laInputDateFormat"_s, u"Input Dates:"_s, paInputDates);
    InputDateFormat = newCombo(u"InputDateFormat"_s, {u"M/D/Y"_s, u"D/M/Y"_s, u"Y/M/D"_s}, paInputDates);
    InputDateFormat->setCurrentIndex(0);
    // Under the box, which keeps the user's choice: the order the statements' own dates proved, where another.
    laInputDatesRead = newLabel(u"laInputDatesRead"_s, QString(), paInputDates);
    laInputDatesRead->setWordWrap(true);
    Label1 = newLabel(u"Label1"_s, u"Year is:"_s, paInputDates);
    edYear = named(new QSpinBox(paInputDates), u"edYear"_s);
    edYear->setKeyboardTracking(false); // the year counts once committed (Return or leaving the field)
    dates->addWidget(laInputDateFormat, 0, 0);
    dates->addWidget(InputDateFormat, 0, 1);
    dates->addWidget(laInputDatesRead, 1, 1);
    dates->addWidget(Label1, 2, 0);
    dates->addWidget(edYear, 2, 1);
    dates->setColumnStretch(1, 1);
    // An empty label would take no height. Giving it one line here lets the height fixed on the
    // next line leave room for the text, so the row does not jump when text appears.
    laInputDatesRead->setMinimumHeight(laInputDatesRead->fontMetrics().height());
    paInputDates->setFixedHeight(dates->sizeHint().height());
    m_inputRows->addWidget(paInputDates);

    paPDFLibrary = newRow(u"paPDFLibrary"_s, 25, Scrollbox1Body);
    auto *pdf = new QHBoxLayout(paPDFLibrary);
    pdf->setContentsMargins(0, 0, 0, 0);
    Label6 = newLabel(u"Label6"_s, u"PDF Library:"_s, paPDFLibrary);
    PDFLibrary = newCombo(u"PDFLibrary"_s, {u"PDFium"_s}, paPDFLibrary);
    PDFLibrary->setCurrentIndex(-1); // the design selects nothing; adding an item selected it
    pdf->addWidget(Label6);
    pdf->addWidget(PDFLibrary, 1);
    m_inputRows->addWidget(paPDFLibrary);

    paEncoding = newRow(u"paEncoding"_s, 25, Scrollbox1Body);
    auto *enc = new QHBoxLayout(paEncoding);
    enc->setContentsMargins(0, 0, 0, 0);
    laEncoding = newLabel(u"laEncoding"_s, u"Input Encoding:"_s, paEncoding);
    cbEncoding = newCombo(u"cbEncoding"_s,
                          {u"Western (ANSI)"_s, u"UTF8"_s, u"Unicode"_s, u"Polish"_s, u"Hebrew"_s, u"Japanese"_s},
                          paEncoding);
    // Like PDFLibrary, nothing is selected until restoreCombo or the user picks one; until then
    // storeCombo writes nothing for it.
    cbEncoding->setCurrentIndex(-1);
    enc->addWidget(laEncoding);
    enc->addWidget(cbEncoding, 1);
    m_inputRows->addWidget(paEncoding);

    paInputCSV = newRow(u"paInputCSV"_s, 30, Scrollbox1Body);
    auto *csv = new QHBoxLayout(paInputCSV);
    csv->setContentsMargins(0, 0, 0, 0);
    ckProcessAsIs = newCheck(u"ckProcessAsIs"_s, u"Process as is"_s, false, paInputCSV);
    csv->addWidget(ckProcessAsIs);
    m_inputRows->addWidget(paInputCSV);

    // Every row added later goes above this stretch, so the rows stay packed at the top.
    m_inputRows->addStretch(1);
    Scrollbox1->setWidget(Scrollbox1Body);

    // The labels of the input options in one column as wide as the widest, each whole.
    int labelWidth = 0;
    // All four labels are measured, so the grid's first column and the two fixed-width labels in
    // the other rows line up.
    for (QLabel *label : {laInputDateFormat, Label1, Label6, laEncoding})
        labelWidth = std::max(labelWidth, label->sizeHint().width());
    dates->setColumnMinimumWidth(0, labelWidth);
    Label6->setFixedWidth(labelWidth);
    laEncoding->setFixedWidth(labelWidth);
}

void TfmMain::buildTransactionsTab()
{
    tsTransactions = named(new QWidget(tcMain), u"tsTransactions"_s);
    auto *page = new QVBoxLayout(tsTransactions);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    Splitter2 = named(new QSplitter(Qt::Horizontal, tsTransactions), u"Splitter2"_s);
    Splitter2->setHandleWidth(5);
    Splitter2->setChildrenCollapsible(false);

    // A read-only grid: whole rows are selected, and no trigger opens an editor.
    grTransactions = named(new TTransactionGridView(Splitter2), u"grTransactions"_s);
    grTransactions->setMinimumWidth(minimumGridWidth);
    grTransactions->verticalHeader()->setDefaultSectionSize(21);
    grTransactions->verticalHeader()->hide();
    grTransactions->setAlternatingRowColors(true);
    grTransactions->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grTransactions->horizontalHeader()->setSectionsClickable(true);
    grTransactions->setShowGrid(true);
    grTransactions->setSelectionBehavior(QAbstractItemView::SelectRows);
    grTransactions->setTabKeyNavigation(true);
    grTransactions->setEditTriggers(QAbstractItemView::NoEditTriggers);

    buildOutputPanel();

    Splitter2->addWidget(grTransactions);
    Splitter2->addWidget(paOUT);
    Splitter2->setStretchFactor(0, 1);
    Splitter2->setStretchFactor(1, 0);
    page->addWidget(Splitter2, 1);

    // What a load found and a save did, on a line of its own above the buttons, so that a narrow window keeps them
    // whole and the text still has the page's width.
    laProgress = newLabel(u"laProgress"_s, u"    "_s, tsTransactions);
    laProgress->setWordWrap(true);
    // The Ignored width keeps a long progress text from widening the window; height-for-width
    // makes it wrap onto more lines instead.
    QSizePolicy progressPolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    progressPolicy.setHeightForWidth(true); // a long text takes a second line, never the window's width
    laProgress->setSizePolicy(progressPolicy);
    laProgress->setContentsMargins(6, 2, 6, 0);
    page->addWidget(laProgress);

    paBottomButtons = newRow(u"paBottomButtons"_s, 47, tsTransactions);
    auto *bottom = new QHBoxLayout(paBottomButtons);
    bottom->setContentsMargins(4, 4, 4, 4);
    bottom->setSpacing(6);
    btChangeAmountSign = named(new QPushButton(u"Change amount sign"_s, paBottomButtons), u"btChangeAmountSign"_s);
    // 139 by 39 at the design size; see designSized for how it narrows.
    designSized(btChangeAmountSign, QSize(139, 39));
    btChangeAmountSign->setAutoDefault(false);
    // The label above its box, so the row keeps room for the progress text in a narrow window.
    auto *showDatesColumn = named(new QWidget(paBottomButtons), u"paShowDates"_s);
    auto *showDatesRows = new QVBoxLayout(showDatesColumn);
    showDatesRows->setContentsMargins(0, 0, 0, 0);
    showDatesRows->setSpacing(0);
    laShowDates = newLabel(u"laShowDates"_s, u"Show Dates as:"_s, showDatesColumn);
    ShowDates = newCombo(u"ShowDates"_s,
                         {u"MM/DD/YYYY"_s, u"DD/MM/YYYY"_s, u"YYYY-MM-DD"_s, u"DD.MM.YYYY"_s, u"DD-MM-YYYY"_s},
                         showDatesColumn);
    ShowDates->setCurrentIndex(0);
    showDatesRows->addWidget(laShowDates);
    showDatesRows->addWidget(ShowDates);
    btSave = named(new QPushButton(u"Convert"_s, paBottomButtons), u"btSave"_s);
    designSized(btSave, QSize(106, 39));
    // It is the default button, but Return is handled in keyPressEvent, which skips the path
    // field, the Source list and plain-text edits.
    btSave->setDefault(true);
    btSave->setAutoDefault(false);
    bottom->addWidget(btChangeAmountSign);
    bottom->addWidget(showDatesColumn);
    bottom->addStretch(1);
    bottom->addWidget(btSave);
    page->addWidget(paBottomButtons);

    tcMain->addTab(tsTransactions, u"Transactions"_s);
}

void TfmMain::buildOutputPanel()
{
    paOUT = named(new QWidget(Splitter2), u"paOUT"_s);
    m_outputColumn = new QVBoxLayout(paOUT);
    m_outputColumn->setContentsMargins(0, 2, 0, 2);
    m_outputColumn->setSpacing(0);
    // This stretch at index 0 holds the place of the account-mapping box; placeAccountMappingBox
    // replaces it.
    m_outputColumn->addStretch(1); // the account-mapping box takes this room at run time

    // The option rows scroll when the window is too low for all of them, beside a scroll bar they always leave
    // room for.
    auto *options = named(new TRowsScrollArea(paOUT), u"paOUTOptions"_s);
    options->setFrameShape(QFrame::NoFrame);
    options->setWidgetResizable(true);
    options->viewport()->setAutoFillBackground(false);
    options->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    options->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *optionRows = named(new QWidget(options), u"paOUTOptionsBody"_s);
    m_outputRows = new QVBoxLayout(optionRows);
    m_outputRows->setContentsMargins(0, 0, 0, 0);
    m_outputRows->setSpacing(0);
    options->setWidget(optionRows);
    optionRows->setAutoFillBackground(false); // the rows on the panel's own background, as before they scrolled
    m_outputOptions = options;
    m_outputColumn->addWidget(options);
    // The scroll bar's width is added to 238, so the rows keep their full width when the bar
    // appears.
    paOUT->setFixedWidth(outputPanelWidth + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, options));

    // One row: a right-aligned label and its control, or the control alone.
    const auto addRow = [this](const QString &name, int height, QLabel *label, QWidget *control) {
        QWidget *row = newRow(name, height, paOUT);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(2, 0, 2, 0);
        layout->setSpacing(4);
        if (label) {
            label->setParent(row);
            label->setFixedWidth(outputLabelWidth);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            layout->addWidget(label);
        }
        control->setParent(row);
        if (label)
            control->setFixedWidth(outputControlWidth);
        layout->addWidget(control, 0, Qt::AlignRight | Qt::AlignVCenter);
        // A check box without a label keeps its own width and moves to the left edge, overriding
        // the right alignment it was added with.
        if (!label)
            layout->setAlignment(control, Qt::AlignLeft | Qt::AlignVCenter);
        m_outputRows->addWidget(row);
        return row;
    };
    const auto rightAligned = [](QLineEdit *edit) {
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return edit;
    };

    laOFXEncoding = newLabel(u"laOFXEncoding"_s, u"Encoding:"_s, paOUT);
    cbOFXEncoding = newCombo(u"cbOFXEncoding"_s,
                             {u"Western (ANSI)"_s, u"UTF8"_s, u"Polish"_s, u"Hebrew"_s, u"Japanese"_s}, paOUT);
    paOFXEncoding = addRow(u"paOFXEncoding"_s, 24, laOFXEncoding, cbOFXEncoding);

    laCurrency = newLabel(u"laCurrency"_s, u"Currency:"_s, paOUT);
    cbCurrency = newCombo(u"cbCurrency"_s, {}, paOUT);
    cbCurrency->setMaxVisibleItems(10);
    paCurrency = addRow(u"paCurrency"_s, 24, laCurrency, cbCurrency);

    laBalance = newLabel(u"laBalance"_s, u"Balance:"_s, paOUT);
    edOFXBalance = rightAligned(named(new QLineEdit(u"0.00"_s, paOUT), u"edOFXBalance"_s));
    paOFXBalance = addRow(u"paOFXBalance"_s, 24, laBalance, edOFXBalance);

    Label3 = newLabel(u"Label3"_s, u"Bank ID:"_s, paOUT);
    edOFXBankID = rightAligned(named(new QLineEdit(paOUT), u"edOFXBankID"_s));
    paOFXBankID = addRow(u"paOFXBankID"_s, 24, Label3, edOFXBankID);

    laOFXBranchID = newLabel(u"laOFXBranchID"_s, u"Branch ID:"_s, paOUT);
    OFXBranchID = rightAligned(named(new QLineEdit(paOUT), u"OFXBranchID"_s));
    paOFXBranchId = addRow(u"paOFXBranchId"_s, 24, laOFXBranchID, OFXBranchID);

    // Two lines in one grid: the label and edit above, the three buttons below. The 52 fits two
    // 24-pixel lines plus spacing.
    paINTUBID = newRow(u"paINTUBID"_s, 52, paOUT);
    {
        auto *grid = new QGridLayout(paINTUBID);
        grid->setContentsMargins(2, 0, 2, 0);
        Label4 = newLabel(u"Label4"_s, u"Bank INTU.BID:"_s, paINTUBID);
        // "3000" is also what the US button sets.
        edINTUBID = named(new QLineEdit(u"3000"_s, paINTUBID), u"edINTUBID"_s);
        btINTUBIDUS = named(new QPushButton(u"US"_s, paINTUBID), u"btINTUBIDUS"_s);
        btINTUBIDCanada = named(new QPushButton(u"Canada"_s, paINTUBID), u"btINTUBIDCanada"_s);
        ButtonLookup = named(new QPushButton(u"Lookup"_s, paINTUBID), u"ButtonLookup"_s);
        for (QPushButton *b : {btINTUBIDUS, btINTUBIDCanada, ButtonLookup})
            b->setAutoDefault(false);
        grid->addWidget(Label4, 0, 0);
        grid->addWidget(edINTUBID, 0, 1, 1, 2);
        grid->addWidget(btINTUBIDUS, 1, 0);
        grid->addWidget(btINTUBIDCanada, 1, 1);
        grid->addWidget(ButtonLookup, 1, 2);
        m_outputRows->addWidget(paINTUBID);
    }

    Label5 = newLabel(u"Label5"_s, u"QIF target:"_s, paOUT);
    cbQIFTarget = newCombo(u"cbQIFTarget"_s,
                           {u"Quicken 2015 for PC"_s, u"Quicken 2014 or earlier"_s, u"Quicken 2007 for Mac"_s,
                            u"MS Money or other"_s, u"Cashbook"_s, u"old MS Money non US"_s, u"Quicken French 2015"_s,
                            u"Quicken French before 2015"_s, u"NetSuite"_s, u"YNAB"_s},
                           paOUT);
    cbQIFTarget->setMaxVisibleItems(12);
    paQIFTarget = addRow(u"paQIFTarget"_s, 24, Label5, cbQIFTarget);

    Label2 = newLabel(u"Label2"_s, u"OFX target:"_s, paOUT);
    cbOFXVersion = newCombo(u"cbOFXVersion"_s, {u"Regular OFX"_s, u"QB Online"_s, u"YNAB"_s, u"iBank"_s}, paOUT);
    cbOFXVersion->setMaxVisibleItems(10);
    paOFXVersion = addRow(u"paOFXVersion"_s, 24, Label2, cbOFXVersion);

    laCSVDates = newLabel(u"laCSVDates"_s, u"Output Dates:"_s, paOUT);
    cbOutputCSVDateFormat = newCombo(u"cbOutputCSVDateFormat"_s,
                                     {u"MM/DD/YYYY"_s, u"DD/MM/YYYY"_s, u"YYYY-MM-DD"_s, u"DD.MM.YYYY"_s,
                                      u"YYYY/MM/DD"_s},
                                     paOUT);
    paCSVDateFormat = addRow(u"paCSVDateFormat"_s, 23, laCSVDates, cbOutputCSVDateFormat);

    laOutputQIFDates = newLabel(u"laOutputQIFDates"_s, u"QIF Dates:"_s, paOUT);
    cbQIFOutputDateFormat = newCombo(u"cbQIFOutputDateFormat"_s,
                                     {u"MM/DD'YYYY"_s, u"MM/DD/YYYY"_s, u"DD/MM/YYYY"_s, u"YYYY/MM/DD"_s,
                                      u"DD/MMM/YYYY"_s, u"YYYY-MM-DD"_s},
                                     paOUT);
    paQIFOutputDates = addRow(u"paQIFOutputDates"_s, 24, laOutputQIFDates, cbQIFOutputDateFormat);
    // A hidden label parented to the QIF dates row; nothing here shows it or gives it text.
    laQIFOutputDateFormat = newLabel(u"laQIFOutputDateFormat"_s, QString(), paQIFOutputDates);
    laQIFOutputDateFormat->setVisible(false);

    ckOpenAfterSave = newCheck(u"ckOpenAfterSave"_s, u"Open after save"_s, true, paOUT);
    paOpenAfterSave = addRow(u"paOpenAfterSave"_s, 24, nullptr, ckOpenAfterSave);
    ckRegenerateReferences = newCheck(u"ckRegenerateReferences"_s, u"Regenerate References"_s, true, paOUT);
    paRegenerateReferences = addRow(u"paRegenerateReferences"_s, 24, nullptr, ckRegenerateReferences);
    ckDeterministicReferences = newCheck(u"ckDeterministicReferences"_s, u"Deterministic references"_s, false, paOUT);
    paDeterministicReferences = addRow(u"paDeterministicReferences"_s, 24, nullptr, ckDeterministicReferences);
    DuplicatePayeeMemo = newCheck(u"DuplicatePayeeMemo"_s, u"Get missing name from memo"_s, true, paOUT);
    paDuplicatePayeeMemo = addRow(u"paDuplicatePayeeMemo"_s, 24, nullptr, DuplicatePayeeMemo);
    DuplicateMemoPayee = newCheck(u"DuplicateMemoPayee"_s, u"Get missing memo from name"_s, false, paOUT);
    paDuplicateMemoPayee = addRow(u"paDuplicateMemoPayee"_s, 24, nullptr, DuplicateMemoPayee);

    // A group with a single checked radio button; FormCreate hides it.
    rgCSVTarget = named(new QGroupBox(paOUT), u"rgCSVTarget"_s);
    rgCSVTarget->setFixedHeight(132);
    {
        auto *layout = new QVBoxLayout(rgCSVTarget);
        auto *regular = named(new QRadioButton(u"Regular CSV"_s, rgCSVTarget), u"rgCSVTargetItem0"_s);
        regular->setChecked(true);
        layout->addWidget(regular);
        layout->addStretch(1);
    }
    m_outputRows->addWidget(rgCSVTarget);
    // Leftover height goes below the last row, so the rows do not spread apart.
    m_outputRows->addStretch(1);
}

void TfmMain::buildOtherTabs()
{
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);

    tsSource = named(new QWidget(tcMain), u"tsSource"_s);
    auto *source = new QVBoxLayout(tsSource);
    source->setContentsMargins(0, 0, 0, 0);
    // A list over the kept lines: a text box would copy every line and lay out all of them first.
    auto *sourceView = named(new TSourceLinesView(tsSource), u"meSource"_s);
    // The view's own copy path and the Copy action below both go through copySourceLines.
    sourceView->copySelected = [this] { copySourceLines(); };
    meSource = sourceView;
    meSource->setFont(fixed);
    meSource->setUniformItemSizes(true);
    meSource->setTextElideMode(Qt::ElideNone);
    meSource->setSelectionMode(QAbstractItemView::ExtendedSelection);
    meSource->setEditTriggers(QAbstractItemView::NoEditTriggers);
    meSource->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The model reads the window's lines member through a pointer, so it shows whatever lines
    // holds when asked.
    m_sourceModel = new TSourceLinesModel(&lines, this);
    m_sourceModel->setFont(fixed);
    meSource->setModel(m_sourceModel);
    auto *copy = new QAction(u"Copy"_s, meSource);
    copy->setShortcut(QKeySequence::Copy);
    // Ctrl+C copies only while the list has focus, so it does not take the shortcut from other
    // widgets.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, [this] { copySourceLines(); });
    meSource->addAction(copy);
    // A right click shows the actions added to the list, which here means Copy.
    meSource->setContextMenuPolicy(Qt::ActionsContextMenu);
    source->addWidget(meSource);
    tcMain->addTab(tsSource, u"Source"_s);

    tsIssues = named(new QWidget(tcMain), u"tsIssues"_s);
    auto *issues = new QVBoxLayout(tsIssues);
    issues->setContentsMargins(0, 0, 0, 0);
    meIssues = named(new QPlainTextEdit(tsIssues), u"meIssues"_s);
    meIssues->setFont(fixed);
    meIssues->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    issues->addWidget(meIssues);
    tcMain->addTab(tsIssues, u"Issues"_s);

    tsLog = named(new QWidget(tcMain), u"tsLog"_s);
    auto *log = new QVBoxLayout(tsLog);
    log->setContentsMargins(0, 0, 0, 0);
    LogList = named(new QListWidget(tsLog), u"LogList"_s);
    log->addWidget(LogList);
    tcMain->addTab(tsLog, u"Log"_s);
}

void TfmMain::buildMenu()
{
    // menuBar() creates the bar on first use; the menu's height is outside the central widget, and
    // updateLeastSize adds it.
    MainMenu1 = named(menuBar(), u"MainMenu1"_s);
    MenuItem4 = named(MainMenu1->addMenu(u"File"_s), u"MenuItem4"_s);
    MenuItem5 = named(MenuItem4->addAction(u"Browse"_s), u"MenuItem5"_s);
    MenuItem6 = named(MenuItem4->addAction(u"Save"_s), u"MenuItem6"_s);
    miExcelToIIF = named(MenuItem4->addAction(u"Convert Excel with IIF layout to IIF format..."_s), u"miExcelToIIF"_s);
    MenuItem1 = named(MainMenu1->addMenu(u"Help"_s), u"MenuItem1"_s);
    MenuItem2 = named(MenuItem1->addAction(u"Online Help"_s), u"MenuItem2"_s);
}

// The design's event bindings. edYear's handler is bound at the end of FormCreate, and the output encoding has
// none: changing it does not re-scan.
void TfmMain::connectHandlers()
{
    connect(btBrowse, &QPushButton::clicked, this, [this] { btBrowseClick(); });
    // Return in the path field opens the typed path; keyPressEvent leaves that field out, so
    // Convert does not run as well.
    connect(edFileName, &QLineEdit::returnPressed, this, [this] { openTypedPath(); });
    connect(MenuItem5, &QAction::triggered, this, [this] { MenuItem5Click(); });
    connect(btSave, &QPushButton::clicked, this, [this] { btSaveClick(); });
    connect(MenuItem6, &QAction::triggered, this, [this] { MenuItem6Click(); });
    connect(miExcelToIIF, &QAction::triggered, this, [this] { miExcelToIIFClick(); });
    connect(MenuItem2, &QAction::triggered, this, [this] { MenuItem2Click(); });
    connect(InputDateFormat, &QComboBox::currentIndexChanged, this, [this] { InputDateFormatChange(); });
    connect(cbEncoding, &QComboBox::currentIndexChanged, this, [this] { cbEncodingChange(); });
    connect(PDFLibrary, &QComboBox::currentIndexChanged, this, [this] { PDFLibraryChange(); });
    // The click only: a restored check mark must not re-scan.
    connect(ckProcessAsIs, &QCheckBox::clicked, this, [this] { ckProcessAsIsClick(); });
    // toggled also fires on setChecked, so restoring DuplicateMemoPayee in FormCreate runs its
    // handler.
    connect(DuplicateMemoPayee, &QCheckBox::toggled, this, [this] { DuplicateMemoPayeeChange(); });
    connect(DuplicatePayeeMemo, &QCheckBox::toggled, this, [this] { DuplicatePayeeMemoChange(); });
    connect(ShowDates, &QComboBox::currentIndexChanged, this, [this] { ShowDatesChange(); });
    connect(btChangeAmountSign, &QPushButton::clicked, this, [this] { btChangeAmountSignClick(); });
    connect(btINTUBIDUS, &QPushButton::clicked, this, [this] { btINTUBIDUSClick(); });
    connect(btINTUBIDCanada, &QPushButton::clicked, this, [this] { btINTUBIDCanadaClick(); });
    connect(ButtonLookup, &QPushButton::clicked, this, [this] { ButtonLookupClick(); });
    connect(cbQIFTarget, &QComboBox::currentIndexChanged, this, [this] { cbQIFTargetChange(); });
}

void TfmMain::addInputRow(QWidget *row)
{
    // count() - 1 is the index of the closing stretch, so the new row goes just above it.
    row->setParent(Scrollbox1Body);
    m_inputRows->insertWidget(m_inputRows->count() - 1, row); // above the closing stretch
}

void TfmMain::keepWheelForScrolling(QWidget *rows)
{
    // A single filter object, owned by the window, serves every field of every call.
    if (!m_wheelScrollsBox)
        m_wheelScrollsBox = new TWheelScrollsBox(this);
    QList<QWidget *> fields;
    for (QComboBox *combo : rows->findChildren<QComboBox *>())
        fields.append(combo);
    for (QAbstractSpinBox *spin : rows->findChildren<QAbstractSpinBox *>())
        fields.append(spin);
    for (QWidget *field : fields) {
        // A field gets focus only from Tab or a click, never from the wheel, so after a wheel turn
        // hasFocus stays false and the filter keeps passing the wheel to the scroll area.
        field->setFocusPolicy(Qt::StrongFocus); // a wheel turn gives no focus either
        field->installEventFilter(m_wheelScrollsBox);
    }
}

void TfmMain::placeAccountMappingBox(QWidget *box)
{
    box->setParent(paOUT);
    // The placeholder is removed only while item 0 is still a spacer, so a later call puts the new
    // box above the earlier one instead of deleting anything.
    if (QLayoutItem *item = m_outputColumn->itemAt(0); item && item->spacerItem()) {
        m_outputColumn->removeItem(item);
        delete item;
    }
    m_outputColumn->insertWidget(0, box, 1);
}

// The option rows take the height they need and no more, down to a few rows when the window is low.
void TfmMain::fitOutputOptions()
{
    // If the rows need 300 pixels, the area is at most 300 high and at least min(300, 72); under
    // 72 it is exactly the rows' height.
    const int rows = m_outputOptions->widget()->sizeHint().height();
    m_outputOptions->setMaximumHeight(rows);
    m_outputOptions->setMinimumHeight(std::min(rows, 3 * 24));
    m_outputOptions->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Maximum);
}

// ---- creation, options and closing ----

void TfmMain::FormCreate()
{
    // FirstTime stays false until the end, so AppIdle does nothing while creation is still under
    // way.
    lasttick = 0;
    FirstTime = false;
    QObject::disconnect(m_edYearChange); // the year settings below run nothing

    const int year = Clock::now().date().year();
    // With the year 2025, the range is 2005 to 2025 and the value is 2025.
    edYear->setRange(year - 20, year); // before the value: the default range would clamp it to 99
    // The window's own defaults: the date module's start values are read, never written.
    const TLoadContext start = TLoadContext::fromDefaults();
    m_preferredDateFormat = start.preferredDateFormat;
    m_currentYear = start.currentYear;
    m_statementYear = year;
    edYear->setValue(year);

    AccountMappingLabel = nullptr;
    ScrollboxMap = nullptr;
    lines.clear();
    CSVHeader.clear();

    // The parsed view's column header must be set before the grid's columns are built from it.
    ColumnNames = TParsedTransactionView::Header();
    PopulateGridColumns();

    m_settingsNotice = openIdentityAndSettings(); // the version as GetVersion gives it

    // Uses Version as openIdentityAndSettings left it, so the origin suffix is in the title.
    setWindowTitle(u"Quorlin ("_s + MyApp().Version + u')');

    tcMain->setTabVisible(tcMain->indexOf(tsLog), false);
    tcMain->setTabVisible(tcMain->indexOf(tsIssues), false);
    miExcelToIIF->setVisible(false);
    rgCSVTarget->setVisible(false);
    paCSVDateFormat->setVisible(false);
    paDuplicatePayeeMemo->setVisible(false);
    paRegenerateReferences->setVisible(false);
    paDeterministicReferences->setVisible(true);

    ckDeterministicReferences->setChecked(Storage().ReadBoolean(u"deterministicreference"_s, false));

    // Any failure of the first-start record is added to the notice that AppIdle shows, after the
    // settings notice and separated from it by a blank line.
    if (const FileResult recorded = reportFirstStart(); !recorded.ok()) { // the window waits for it
        if (!m_settingsNotice.isEmpty())
            m_settingsNotice += u"\n\n"_s;
        m_settingsNotice += stopKeepingSettings(recorded);
    }

    clearTransactionList(transactions);
    accountMappingLayouts.clear();
    mappedAccounts.clear();
    setGridRowCount(0);

    OpenDialog1.Filter = openFilter;

    // Comes before the wheel filter goes on every combo and spin box under Scrollbox1Body, and
    // before fitInputOptions measures the first mapping combo's row.
    CreateMappingControls();
    keepWheelForScrolling(Scrollbox1Body);
    paInputCSV->setVisible(true);
    fitInputOptions();

    // InputDateFormat is already connected, so a restored value different from the current one
    // runs InputDateFormatChange.
    restoreCombo(InputDateFormat, u"inputdateformat"_s);
    paQIFTarget->setVisible(false);
    paQIFOutputDates->setVisible(false);

    paOFXVersion->setVisible(true);
    QStringList targets;
    // The box's designed items are replaced by what FillOFXVersions lists before the stored target
    // is restored.
    TOFXParser::FillOFXVersions(targets);
    cbOFXVersion->clear();
    cbOFXVersion->addItems(targets);
    restoreCombo(cbOFXVersion, u"ofxversion"_s);

    restoreCombo(cbOFXEncoding, u"outputencoding"_s);

    paOFXBankID->setVisible(true);
    edOFXBankID->setText(Storage().ReadString(u"DefaultBankID"_s, edOFXBankID->text()));
    paOFXBranchId->setVisible(true);
    OFXBranchID->setText(Storage().ReadString(u"BranchNumber"_s, OFXBranchID->text()));
    paINTUBID->setVisible(false);

    cbCurrency->clear();
    // Index 0 is USD, which is also the fallback when DefaultCurrency is absent.
    cbCurrency->addItems(currencyCodes.split(u','));
    cbCurrency->setCurrentIndex(0);
    const QString currency = Storage().ReadString(u"DefaultCurrency"_s, cbCurrency->currentText());
    if (currency != cbCurrency->currentText()) {
        // MatchFixedString ignores letter case, so a stored "eur" selects EUR. A code that is not
        // in the list leaves USD selected.
        const int index = cbCurrency->findText(currency, Qt::MatchFixedString); // first match, any letter case
        if (index >= 0)
            cbCurrency->setCurrentIndex(index);
    }

    DuplicateMemoPayee->setChecked(Storage().ReadBoolean(u"memopayeeduplicate"_s, false));
    restoreCombo(ShowDates, u"showdates"_s);

    // A stored full path is split into the dialog's folder and file name; with none stored, the
    // dialog opens in Downloads or home.
    m_storedLoadPath = Storage().ReadString(u"loadpath"_s, QString());
    if (!m_storedLoadPath.isEmpty()) {
        OpenDialog1.InitialDir = folderOf(m_storedLoadPath);
        OpenDialog1.FileName = fileNameOf(m_storedLoadPath);
    } else {
        OpenDialog1.InitialDir = downloadsOrHome();
    }
    // An empty stored save path gives an empty folder and an empty name.
    m_storedSavePath = Storage().ReadString(u"savepath"_s, QString());
    SaveDialog1.InitialDir = folderOf(m_storedSavePath);
    SaveDialog1.FileName = fileNameOf(m_storedSavePath);

    ckOpenAfterSave->setChecked(Storage().ReadBoolean(u"OpenAfterSave"_s, true));
    // ckProcessAsIs reacts only to clicks, so this restored mark does not start a scan.
    ckProcessAsIs->setChecked(Storage().ReadBoolean(u"nobodydetection"_s, false));
    restoreCombo(cbEncoding, u"encoding"_s);

    // A splitter passes no news of rows hidden inside it up to the layout that holds it while the window is not
    // shown yet: drop every size measured before, or the hidden rows would still make the window taller.
    const auto widgets = findChildren<QWidget *>();
    for (QWidget *widget : widgets)
        widget->updateGeometry();
    // Runs after the geometry refresh, so the option rows' height hint counts only the visible
    // rows.
    fitOutputOptions();
    // The bounds are placed before the maximized state is applied, so they become the size the
    // window returns to.
    restoreBounds();
    if (Storage().ReadBoolean(u"Maximized"_s, isMaximized()))
        setWindowState(windowState() | Qt::WindowMaximized); // before the first show

    // With an empty URL the menu item is disabled, and MenuItem2Click checks again.
    MenuItem2->setEnabled(!MyApp().onlineHelpUrl.isEmpty());

    // Runs after the mapping and account rows exist, so they get their places in the Tab chain.
    orderTabs();
    FirstTime = true;
    m_edYearChange = connect(edYear, &QSpinBox::valueChanged, this, [this] { edYearChange(); });
}

// Tab goes as the eye reads: the file, the input options and column roles on the left, the grid, the account rows
// and output options on the right, and the buttons below, Convert last.
void TfmMain::orderTabs()
{
    // The chain follows reading order: the file row, then the input options, then the mapping
    // combos in their list order, then the grid.
    QList<QWidget *> chain{edFileName, btBrowse, InputDateFormat, edYear, PDFLibrary, cbEncoding, ckProcessAsIs};
    for (QComboBox *combo : std::as_const(m_mappingCombos))
        chain << combo;
    chain << grTransactions;
    for (const auto &row : accountMappingLayouts) {
        // findChild returns nullptr for a row without that kind of widget; the removeAll below
        // drops those entries.
        chain << row->findChild<QLineEdit *>();
        chain << row->findChild<QComboBox *>();
    }
    chain << cbOFXEncoding << cbCurrency << edOFXBalance << edOFXBankID << OFXBranchID << edINTUBID << btINTUBIDUS
          << btINTUBIDCanada << ButtonLookup << cbQIFTarget << cbOFXVersion << cbOutputCSVDateFormat
          << cbQIFOutputDateFormat << ckOpenAfterSave << ckRegenerateReferences << ckDeterministicReferences
          << DuplicatePayeeMemo << DuplicateMemoPayee << btChangeAmountSign << ShowDates << btSave;
    chain.removeAll(nullptr);
    // Each consecutive pair is linked, so Tab moves along the list in order.
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

// The left box is never narrower than its widest row beside its scroll bar, and at least as high as its input options
// and the first column role; it starts at its design width when that is more.
void TfmMain::fitInputOptions()
{
    // The body's least width plus the vertical bar and both frame edges: the horizontal bar is
    // always off, so the box must be this wide for the rows to stay whole.
    const int needed = Scrollbox1Body->minimumSizeHint().width() + Scrollbox1->verticalScrollBar()->sizeHint().width()
                       + 2 * Scrollbox1->frameWidth();
    Scrollbox1->setMinimumWidth(needed);
    // isVisibleTo checks against the body, since the window is usually not shown yet. The first
    // mapping row is added so that at least one column role fits without scrolling.
    int rows = m_inputRows->contentsMargins().top();
    for (QWidget *row : {paInputDates, paPDFLibrary, paEncoding, paInputCSV})
        rows += row->isVisibleTo(Scrollbox1Body) ? row->height() : 0;
    if (!m_mappingCombos.isEmpty())
        rows += m_mappingCombos.first()->parentWidget()->height();
    Scrollbox1->setMinimumHeight(rows + 2 * Scrollbox1->frameWidth());
    // The splitter starts at 233 for the left side unless the rows need more; the tabs get the
    // rest of 812.
    const int boxWidth = std::max(designInputWidth, needed);
    Splitter1->setSizes({boxWidth, designClientWidth - boxWidth - Splitter1->handleWidth()});
}

// The last bounds when they still touch a screen, else the larger of the design's size and nine tenths of the screen
// in its middle (room for the payee and the memo in the grid); either way inside the screen's free area, so the title
// bar and Convert are on it.
void TfmMain::restoreBounds()
{
    // Without a primary screen, the design rectangle at the origin serves as the free area.
    const QScreen *primary = QGuiApplication::primaryScreen();
    QRect area = primary ? primary->availableGeometry() : QRect(0, 0, designClientWidth, designClientHeight);
    QRect bounds;
    const int storedWidth = Storage().ReadInteger(u"formwidth"_s, 0);
    // A stored width of 0, or none at all, means no bounds were stored, and the window is centred.
    if (storedWidth != 0) {
        const int height = Storage().ReadInteger(u"formheight"_s, this->height());
        const int left = Storage().ReadInteger(u"formleft"_s, x());
        const int top = Storage().ReadInteger(u"formtop"_s, y());
        const QRect stored(left, top, storedWidth, height);
        // Stored bounds count only with a positive size and some overlap with a screen; that
        // screen's free area then bounds the window.
        if (const QScreen *screen = screenTouching(stored); screen && storedWidth > 0 && height > 0) {
            area = screen->availableGeometry();
            bounds = stored;
        }
    }
    const bool centred = bounds.isNull();
    // On a free area of 1920x1040, nine tenths is 1728x936, which is larger than 812x604 and so is
    // used.
    if (centred)
        bounds.setSize(QSize(designClientWidth, designClientHeight).expandedTo(area.size() * 9 / 10));

    // The frame, its title bar above all, lies around the client area that these bounds measure; move() places the
    // frame.
    const QMargins frame = frameAround();
    const QSize room = area.size().shrunkBy(frame);
    updateLeastSize(area);
    // The size is first cut to what fits inside the frame on the screen, then raised to the least
    // size, which updateLeastSize has already bounded by the same room.
    const QSize size = bounds.size().boundedTo(room).expandedTo(minimumSize());
    resize(size);
    const QSize outer = size.grownBy(frame);
    QPoint at = centred ? area.center() - QPoint(outer.width() / 2, outer.height() / 2) : bounds.topLeft();
    // std::max keeps the upper bound at least the lower one when the frame is wider than the area.
    // With left 0, right 1919 and an outer width of 1000, x stays between 0 and 920.
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
    move(at);
}

QMargins TfmMain::frameAround() const
{
    // An estimate: 4-pixel borders and the style's title-bar height, not the window manager's
    // actual frame.
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    return QMargins(4, titleBar + 4, 4, 4);
}

// The least size at which every control is whole, unless the screen is smaller still.
void TfmMain::updateLeastSize(QRect area)
{
    // A null area means the caller has none, so the free area comes from the window's own screen,
    // or the primary screen.
    if (area.isNull()) {
        const QScreen *shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
        area = shownOn ? shownOn->availableGeometry() : QRect(0, 0, designClientWidth, designClientHeight);
    }
    // the output panel's needs (its account box above all) taken up to the window now, not at some later event
    for (QWidget *w = paOUT; w && w != this; w = w->parentWidget()) {
        // Every layout from the output panel up to the window is invalidated, then pending layout
        // requests are run, so minimumSizeHint reflects the account box now.
        if (w->layout())
            w->layout()->invalidate();
        w->updateGeometry();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QSize content = m_clientScroll->widget()->minimumSizeHint();
    // The menu bar is not inside the scroll area's widget, so its height is added.
    const QSize least(content.width(), content.height() + menuBar()->sizeHint().height());
    // On a small screen the least size gives way, and the client scroll area scrolls the controls
    // instead.
    setMinimumSize(least.boundedTo(area.size().shrunkBy(frameAround())));
}

void TfmMain::FormCloseQuery(bool &CanClose)
{
    Q_UNUSED(CanClose); // the window always closes
    TStorage &store = Storage();
    // keepFirst keeps the first failure, so the message names the write that failed first; later
    // writes are still attempted.
    FileResult stored;
    // A path is written back as it was stored unless this run chose one: the dialog itself holds a bare name.
    stored.keepFirst(
        store.WriteString(u"loadpath"_s, OpenDialog1.confirmedOnce() ? OpenDialog1.FileName : m_storedLoadPath));
    stored.keepFirst(
        store.WriteString(u"savepath"_s, SaveDialog1.confirmedOnce() ? SaveDialog1.FileName : m_storedSavePath));
    stored.keepFirst(storeCombo(cbCurrency, u"DefaultCurrency"_s));
    stored.keepFirst(storeCombo(cbOFXEncoding, u"outputencoding"_s));
    stored.keepFirst(store.WriteString(u"DefaultBankID"_s, edOFXBankID->text()));
    stored.keepFirst(store.WriteString(u"BranchNumber"_s, OFXBranchID->text()));
    stored.keepFirst(store.WriteBoolean(u"deterministicreference"_s, ckDeterministicReferences->isChecked()));
    stored.keepFirst(store.WriteBoolean(u"generateuniquereferences"_s, ckRegenerateReferences->isChecked()));
    stored.keepFirst(store.WriteBoolean(u"memopayeeduplicate"_s, DuplicateMemoPayee->isChecked()));
    stored.keepFirst(storeCombo(cbOFXVersion, u"ofxversion"_s));
    stored.keepFirst(storeCombo(ShowDates, u"showdates"_s));
    stored.keepFirst(store.WriteInteger(u"formleft"_s, x()));
    stored.keepFirst(store.WriteInteger(u"formtop"_s, y()));
    stored.keepFirst(store.WriteInteger(u"formwidth"_s, width()));
    stored.keepFirst(store.WriteInteger(u"formheight"_s, height()));
    stored.keepFirst(store.WriteBoolean(u"Maximized"_s, isMaximized()));
    stored.keepFirst(store.WriteBoolean(u"OpenAfterSave"_s, ckOpenAfterSave->isChecked()));
    stored.keepFirst(store.WriteBoolean(u"nobodydetection"_s, ckProcessAsIs->isChecked()));
    stored.keepFirst(storeCombo(cbEncoding, u"encoding"_s));
    stored.keepFirst(storeCombo(InputDateFormat, u"inputdateformat"_s));
    // The writes are persisted only by this flush; a failure here is kept too, unless an earlier
    // write already failed.
    stored.keepFirst(store.Flush());
    // The options are lost, not the close; one message, as every write after a failed one fails alike.
    if (!stored.ok())
        MesBox(stored.detail, MesBoxButtons::Ok, MesBoxIcon::Error);
}

void TfmMain::FormDestroy()
{
    // The same state FormCreate resets, cleared once more as the window is destroyed.
    clearTransactionList(transactions);
    mappedAccounts.clear();
    accountMappingLayouts.clear();
    lines.clear();
    CSVHeader.clear();
    ColumnNames.clear();
}

void TfmMain::AppIdle(bool &Done)
{
    Q_UNUSED(Done);
    if (!FirstTime)
        return;
    // Cleared first, so a later idle call does nothing.
    FirstTime = false;
    // Told before the open dialog, and only once: where the settings stand for this run.
    if (!m_settingsNotice.isEmpty())
        MesBox(std::exchange(m_settingsNotice, QString()), MesBoxButtons::Ok, MesBoxIcon::Warning);
    // Opens the file dialog through Browse's own handler, as if the user had clicked it.
    btBrowse->click();
}

void TfmMain::MenuItem2Click()
{
    if (!MyApp().onlineHelpUrl.isEmpty())
        BrowseURL(MyApp().onlineHelpUrl);
}

void TfmMain::btINTUBIDUSClick()
{
    // The US preset, with 3000 and USD; the Canada button sets 2 and CAD the same way.
    edINTUBID->setText(u"3000"_s);
    TFNCUI::SetComboBox(cbCurrency, u"USD"_s);
}

void TfmMain::btINTUBIDCanadaClick()
{
    edINTUBID->setText(u"2"_s);
    TFNCUI::SetComboBox(cbCurrency, u"CAD"_s);
}

void TfmMain::ButtonLookupClick() { }

void TfmMain::cbQIFTargetChange() { }

// The first idle moment comes once, from the first show, after the window is up.
void TfmMain::showEvent(QShowEvent *event)
{
    // The guard stops a later show, after a minimize or hide, from running AppIdle again.
    QMainWindow::showEvent(event);
    if (m_idleScheduled)
        return;
    m_idleScheduled = true;
    // A zero delay runs the callback after the show has been handled and the window is up.
    QTimer::singleShot(0, this, [this] {
        bool done = true;
        AppIdle(done);
    });
}

void TfmMain::closeEvent(QCloseEvent *event)
{
    // FormCloseQuery never refuses, so the close is always accepted.
    bool CanClose = true;
    FormCloseQuery(CanClose);
    event->setAccepted(CanClose);
}

// Return presses Convert, as the window's default button. An edit or the year box has committed its value by
// then: they pass Return on after handling it.
void TfmMain::keyPressEvent(QKeyEvent *event)
{
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad flag is masked out, so keypad Enter counts as plain while any other modifier does
    // not.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // Return in the path field opens the file named there.
    if (isReturn && plain && btSave->isVisible() && btSave->isEnabled()
        && !qobject_cast<QPlainTextEdit *>(focusWidget()) && focusWidget() != meSource && focusWidget() != edFileName) {
        // Accepted and handled here, so the press does not also reach the base class.
        event->accept();
        btSave->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// ---- methods without effect ----

void TfmMain::CheckForIssues() { }

void TfmMain::SetStatusBar(const QString &s)
{
    Q_UNUSED(s);
}

QString TfmMain::GetCurrentProfile() const
{
    return QString();
}

void TfmMain::UpdateProfileList()
{
    // An empty ProfilesFolder means the current working directory.
    const QDir folder(ProfilesFolder.isEmpty() ? u"."_s : ProfilesFolder);
    QStringList profiles;
    const QStringList files = folder.entryList({u"*.csvmap"_s}, QDir::Files);
    for (const QString &file : files)
        profiles.append(QFileInfo(file).completeBaseName());
}

bool TfmMain::LoadingProgress(int mode, int progress)
{
    Q_UNUSED(mode);
    Q_UNUSED(progress);
    // Always true, whatever the mode and progress.
    return true;
}

void TfmMain::ParseCallback(int stage, const QString &stext)
{
    Q_UNUSED(stage);
    Q_UNUSED(stext);
    // Runs queued events at each callback, so the window repaints and stays responsive during a
    // parse.
    QCoreApplication::processEvents();
}

void TfmMain::TransactionColumns(QStringList &list) const
{
    // Without a model, the list stays empty.
    list.clear();
    const QAbstractItemModel *model = grTransactions->model();
    if (!model)
        return;
    // The header texts of the grid's model, one per column, in column order.
    for (int c = 0; c < model->columnCount(); ++c)
        list.append(model->headerData(c, Qt::Horizontal).toString());
}

void TfmMain::PrepareTransactionView(TParsedTransaction *T, QStringList &list, bool IncludeRowNumber)
{
    list.clear();
    // When IncludeRowNumber is false, column 0 is skipped and the values start at column 1.
    for (int i = IncludeRowNumber ? 0 : 1; i < ColumnNames.size(); ++i)
        list.append(GetTransactionValue(i, T, QString()));
}

QString TfmMain::PopulateTransactionLine(const QString &c, TParsedTransaction *T, TPrepareFunction PrepareFunction)
{
    QStringList list;
    // Always includes column 0 in the joined line.
    PrepareTransactionView(T, list, true);
    return join(c, list, PrepareFunction);
}

void TfmMain::PopulateMoreTransactionDetails()
{
    for (const auto &T : transactions) {
        // Looks a security up only when it has a name or an ID but no ticker yet.
        if ((!T->SecurityName().isEmpty() || !T->SecurityID().isEmpty()) && T->Ticker().isEmpty())
            T->PopulateSecurityByName();
    }
}

void TfmMain::grTransactions2GetCellData(QObject *Sender, int ACol, int ARow, QString &CellString)
{
    Q_UNUSED(Sender);
    // A row outside the list leaves CellString as the caller passed it.
    if (ARow >= 0 && size_t(ARow) < transactions.size())
        CellString = GetTransactionValue(ACol, transactions[size_t(ARow)].get(), QString());
}

std::vector<TParsedTransaction *> TfmMain::PrepareTransactionList() const
{
    // The pointers do not own their transactions; they stay valid only while transactions keeps
    // them.
    std::vector<TParsedTransaction *> list;
    list.reserve(transactions.size());
    for (const auto &T : transactions)
        list.push_back(T.get());
    return list;
}
