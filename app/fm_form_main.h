#pragma once

#include <memory>
#include <vector>

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QMargins>
#include <QMetaObject>
#include <QRect>
#include <QString>
#include <QStringList>

#include "fm_form_main_load.h"
#include "formats/CSVParserLayout.h"
#include "model/LoadContext.h"
#include "model/ParsedTransaction.h"
#include "model/utils_cmd.h"
#include "utils_fm.h"
#include "window_messages.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QTableView;
class QVBoxLayout;
class TSourceLinesModel;
class TTransactionGridModel;

// The program's one window. Every control carries its design name as objectName; the design's handlers are
// connected in the constructor, whose last step is FormCreate.
class TfmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfmMain(QWidget *parent = nullptr);
    ~TfmMain() override;

    // The version text with the suffix of origin.txt, read once.
    static QString GetVersion();

    // ---- creation, options and closing ----
    void FormCreate();
    void FormCloseQuery(bool &CanClose);
    void FormDestroy();
    void AppIdle(bool &Done);
    void MenuItem2Click();
    void btINTUBIDUSClick();
    void btINTUBIDCanadaClick();
    void ButtonLookupClick();
    void cbQIFTargetChange();

    // Methods without effect in this program, kept for their few callers.
    void CheckForIssues();
    void SetStatusBar(const QString &s);
    QString GetCurrentProfile() const;
    void UpdateProfileList();
    bool LoadingProgress(int mode, int progress);
    void ParseCallback(int stage, const QString &stext);
    void TransactionColumns(QStringList &list) const;
    void PrepareTransactionView(TParsedTransaction *T, QStringList &list, bool IncludeRowNumber);
    QString PopulateTransactionLine(const QString &c, TParsedTransaction *T, TPrepareFunction PrepareFunction);
    void PopulateMoreTransactionDetails();
    void grTransactions2GetCellData(QObject *Sender, int ACol, int ARow, QString &CellString);
    std::vector<TParsedTransaction *> PrepareTransactionList() const;

    // ---- loading a statement ----
    void btBrowseClick();
    void MenuItem5Click();
    void ShowCSVFile(const QString &aFileName);
    void ShowExcelFile(const QString &aFileName);
    bool LoadCSVRow(quint32 RowNumber, const QStringList &Header, const QStringList &Row, const TCSVConfig &CSVConfig,
                    const QString &aLabel);
    void PostParse();
    void ClearListView();
    void ReloadFile();
    void ReloadCSVFile();
    void miExcelToIIFClick();
    void cbEncodingChange();
    void cbInputDateFormatChange();
    void InputDateFormatChange();
    void PDFLibraryChange();
    void ckProcessAsIsClick();
    void DuplicateMemoPayeeChange();
    void DuplicatePayeeMemoChange();

    // ---- grid, review and column mapping ----
    void PopulateGridColumns();
    QString GetTransactionValue(int N, TParsedTransaction *T, const QString &AFormat);
    void grTransactionsGetValue(int Col, int Row, QString &Value);
    void ViewUpdate();
    void ShowDatesChange();
    void CreateMappingControls();
    void UpdateMappingDropDowns();
    void MappingChange(QObject *O);
    void AdjustYear(int newyear);
    void edYearChange();
    void btChangeAmountSignClick();
    // The grid's RowCount: the grid asks for the cells of these rows of transactions.
    void setGridRowCount(int count);
    void fitGridColumns();

    // ---- account mapping ----
    void UpdateAccountMapping();
    void AddAccountMapping(TParsedAccount *A);
    void edQIFAccountMappingChange(QObject *Sender);
    void AccountTypeMappingChange(QObject *Sender);

    // ---- convert and save ----
    void btSaveClick();
    void MenuItem6Click();
    bool SaveOFXFile(const QString &aFileName);
    // The same in the output encoding of that item text.
    bool SaveOFXFile(const QString &aFileName, const QString &encoding);
    void PrepareOFXAccountType(QStringList &OFXLines, const QList<quint8> &ATypes);

    // ---- fields ----
    quint32 lasttick = 0;
    QStringList ColumnNames;
    // The header names, layout and lines of the statement loaded last, which the column mapping shows and edits.
    QStringList CSVHeader;
    TCSVConfig conf;
    QString ProfilesFolder;
    bool FirstTime = false;
    TParsedTransactionList transactions;
    QList<TParsedAccount *> mappedAccounts;
    std::vector<std::unique_ptr<QWidget>> accountMappingLayouts;
    QStringList lines;
    QLabel *AccountMappingLabel = nullptr;
    QScrollArea *ScrollboxMap = nullptr;

    // ---- controls ----
    QWidget *Panel1 = nullptr;
    QLineEdit *edFileName = nullptr;
    QPushButton *btBrowse = nullptr;
    QSplitter *Splitter1 = nullptr;

    QScrollArea *Scrollbox1 = nullptr;
    QWidget *paInputDates = nullptr;
    QLabel *laInputDateFormat = nullptr;
    QComboBox *InputDateFormat = nullptr;
    QLabel *laInputDatesRead = nullptr; // "read as D/M/Y"
    QLabel *Label1 = nullptr;
    QSpinBox *edYear = nullptr;
    QWidget *paPDFLibrary = nullptr;
    QLabel *Label6 = nullptr;
    QComboBox *PDFLibrary = nullptr;
    QWidget *paEncoding = nullptr;
    QLabel *laEncoding = nullptr;
    QComboBox *cbEncoding = nullptr;
    QWidget *paInputCSV = nullptr;
    QCheckBox *ckProcessAsIs = nullptr;

    QTabWidget *tcMain = nullptr;
    QWidget *tsTransactions = nullptr;
    QWidget *tsSource = nullptr;
    QWidget *tsIssues = nullptr;
    QWidget *tsLog = nullptr;

    QWidget *paBottomButtons = nullptr;
    QPushButton *btChangeAmountSign = nullptr;
    QLabel *laShowDates = nullptr;
    QComboBox *ShowDates = nullptr;
    QLabel *laProgress = nullptr;
    QPushButton *btSave = nullptr;
    QSplitter *Splitter2 = nullptr;
    QTableView *grTransactions = nullptr;

    QWidget *paOUT = nullptr;
    QWidget *paOFXEncoding = nullptr;
    QLabel *laOFXEncoding = nullptr;
    QComboBox *cbOFXEncoding = nullptr;
    QWidget *paCurrency = nullptr;
    QLabel *laCurrency = nullptr;
    QComboBox *cbCurrency = nullptr;
    QWidget *paOFXBalance = nullptr;
    QLabel *laBalance = nullptr;
    QLineEdit *edOFXBalance = nullptr;
    QWidget *paOFXBankID = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *edOFXBankID = nullptr;
    QWidget *paOFXBranchId = nullptr;
    QLabel *laOFXBranchID = nullptr;
    QLineEdit *OFXBranchID = nullptr;
    QWidget *paINTUBID = nullptr;
    QLabel *Label4 = nullptr;
    QLineEdit *edINTUBID = nullptr;
    QPushButton *btINTUBIDUS = nullptr;
    QPushButton *btINTUBIDCanada = nullptr;
    QPushButton *ButtonLookup = nullptr;
    QWidget *paQIFTarget = nullptr;
    QLabel *Label5 = nullptr;
    QComboBox *cbQIFTarget = nullptr;
    QWidget *paOFXVersion = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *cbOFXVersion = nullptr;
    QWidget *paCSVDateFormat = nullptr;
    QLabel *laCSVDates = nullptr;
    QComboBox *cbOutputCSVDateFormat = nullptr;
    QWidget *paQIFOutputDates = nullptr;
    QLabel *laOutputQIFDates = nullptr;
    QComboBox *cbQIFOutputDateFormat = nullptr;
    QLabel *laQIFOutputDateFormat = nullptr;
    QWidget *paOpenAfterSave = nullptr;
    QCheckBox *ckOpenAfterSave = nullptr;
    QWidget *paRegenerateReferences = nullptr;
    QCheckBox *ckRegenerateReferences = nullptr;
    QWidget *paDeterministicReferences = nullptr;
    QCheckBox *ckDeterministicReferences = nullptr;
    QWidget *paDuplicatePayeeMemo = nullptr;
    QCheckBox *DuplicatePayeeMemo = nullptr;
    QWidget *paDuplicateMemoPayee = nullptr;
    QCheckBox *DuplicateMemoPayee = nullptr;
    QGroupBox *rgCSVTarget = nullptr;

    QListView *meSource = nullptr; // the kept lines, one row each
    QPlainTextEdit *meIssues = nullptr;
    QListWidget *LogList = nullptr;

    TOpenDialog OpenDialog1;
    TSaveDialog SaveDialog1;

    QMenuBar *MainMenu1 = nullptr;
    QMenu *MenuItem4 = nullptr;   // "File"
    QAction *MenuItem5 = nullptr; // "Browse"
    QAction *MenuItem6 = nullptr; // "Save"
    QAction *miExcelToIIF = nullptr;
    QMenu *MenuItem1 = nullptr;   // "Help"
    QAction *MenuItem2 = nullptr; // "Online Help"

    // Run-time rows of Scrollbox1 (the column mapping) go here, below the input options, in order.
    void addInputRow(QWidget *row);
    // The account-mapping box takes the room of paOUT above its option rows.
    void placeAccountMappingBox(QWidget *box);
    // The combo and spin boxes among these rows change by the wheel only once clicked into.
    void keepWheelForScrolling(QWidget *rows);

    // Every statement the grid shows, in the order loaded.
    const std::vector<TLoadedStatement> &statements() const { return m_statements; }
    // The year given to dates written without one, as the window keeps it for its next loads.
    int statementYear() const { return m_statementYear; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls();
    void buildInputOptions();
    void buildTransactionsTab();
    void buildOutputPanel();
    void buildOtherTabs();
    void buildMenu();
    void connectHandlers();
    void restoreBounds();
    QMargins frameAround() const;
    // After the rows of the account mapping change, too: the first of them stays whole.
    void updateLeastSize(QRect area = QRect());
    void fitInputOptions();
    void orderTabs();

    QWidget *Scrollbox1Body = nullptr;
    QVBoxLayout *m_inputRows = nullptr;
    QVBoxLayout *m_outputRows = nullptr;   // the option rows below the account mapping
    QVBoxLayout *m_outputColumn = nullptr; // the account-mapping box above the option rows
    QScrollArea *m_outputOptions = nullptr;
    QScrollArea *m_clientScroll = nullptr; // everything below the menu
    void fitOutputOptions();
    QMetaObject::Connection m_edYearChange;
    QString m_storedLoadPath;
    QString m_storedSavePath;
    bool m_idleScheduled = false;
    QObject *m_wheelScrollsBox = nullptr;
    QString m_settingsNotice; // what opening the settings found, told at the first idle moment

    // ---- loading and grid ----
    QString inputDateOrder() const;
    // A context for one statement's load, from the window's own defaults.
    TLoadContext newLoad() const;
    // The encoding a text statement is read in, by the input encoding's selected item.
    QString selectedInputEncoding() const;
    void loadStatements(const QStringList &files);
    // Lines just read: detected, scanned and appended (a workbook's replace what the list held).
    void loadStatement(TLoadedStatement statement, bool replace, bool detected = false);
    void readStatementsAgain();
    // Every statement shown scanned again from its kept lines and layout; false, the rows kept, when that failed.
    bool rescanStatements();
    // "Reading line: N" and "Loading row: N" at most once a second, with the window drawn again.
    void showReadProgress(qsizetype linesRead);
    void showLoadProgress(quint32 row);
    void showProgress(const QString &text);
    void showSourceLines();
    // After a load that listed transactions: "Do not use", post-processing, row count, combos, account rows.
    void afterLoad();
    // The account rows of the transactions of list, whose statements gave them rowCounts rows each in turn.
    void mapAccounts(const TParsedTransactionList &list, const std::vector<size_t> &rowCounts);
    std::vector<size_t> statementRowCounts() const;
    void labelAccountRow(QWidget *row, const TParsedAccount *A);
    // The path typed into the path field, opened as a statement chosen in the dialog would be.
    void openTypedPath();
    void leavePathField();
    TTransactionGridModel *m_gridModel = nullptr;
    TSourceLinesModel *m_sourceModel = nullptr;
    // The selected lines of the Source tab to the clipboard.
    void copySourceLines();
    QList<QComboBox *> m_mappingCombos; // in column order, their Tag the column index
    QList<QMetaObject::Connection> m_mappingConnections;
    // A text scan lets paint and timer events through; commands that would empty or change the list do nothing
    // until it ends.
    bool m_scanning = false;
    std::vector<TLoadedStatement> m_statements;
    // Set by a new selection until its first file is read: that file's rows replace what the list held.
    bool m_clearBeforeLoad = false;
    // The window's own defaults, which every load's context starts from: the order tried first where a statement's
    // dates prove none (the locale's), the year of dates written without one, the clock's year at creation.
    QString m_preferredDateFormat;
    int m_statementYear = 0;
    int m_currentYear = 0;
    // The files of each account's rows, named beside its account row when several statements are shown.
    QHash<const TParsedAccount *, QStringList> m_accountFiles;

    // The rows of the statements shown that Convert leaves out, by reason.
    QList<TRowsLeftOut> rowsLeftOut() const;
    // What the grid holds, in the progress label once a load or re-scan ends, and the date order read.
    void showLoadSummary();
    void showDateOrderRead();

    // ---- accounts and convert ----
    // Takes every typed account number that no change event has taken yet (Convert reached without leaving it).
    void commitAccountNumberEdits();
    QVBoxLayout *m_accountRows = nullptr; // the heading, the rows, a closing stretch
};
