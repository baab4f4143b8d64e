#include "fm_form_main.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "fm_form_main_grid.h"
#include "fm_form_main_ofx.h"
#include "settings_helper.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QStringList accountTypeItems = {u"CHECKING"_s, u"SAVINGS"_s, u"CREDITCARD"_s, u"CREDITLINE"_s};

// The row number of an edit or combo box of the account mapping.
constexpr const char *tagProperty = "Tag";
// A row's label: the account's label as it was when the row was made, and what the row shows.
constexpr const char *accountLabelProperty = "accountLabel";
constexpr const char *shownLabelProperty = "shownLabel";
// The text an edit held when its number was last taken, so leaving it unchanged takes nothing.
constexpr const char *committedProperty = "committedText";

int tagOf(const QObject *o)
{
    return o ? o->property(tagProperty).toInt() : -1;
}

int indexOfType(const QString &text)
{
    for (int i = 0; i < accountTypeItems.size(); ++i) {
        if (accountTypeItems.at(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// A slot has nobody to hand the failure to: the user is told, as for the options at close.
void reportSettingsFailure(const FileResult &stored)
{
    if (!stored.ok())
        MesBox(stored.detail, MesBoxButtons::Ok, MesBoxIcon::Error);
}

} // namespace

std::vector<TParsedAccount *> MergeAccountsByLabel(const TParsedTransactionList &transactions)
{
    std::vector<TParsedAccount *> accounts;
    QHash<QString, TParsedAccount *> byLabel; // case-folded label -> first account met
    for (const auto &T : transactions) {
        TParsedAccount *A = T->Account();
        if (!A)
            continue;
        const QString key = A->AccountLabel().toCaseFolded();
        const auto found = byLabel.constFind(key);
        if (found == byLabel.cend()) {
            byLabel.insert(key, A);
            accounts.push_back(A);
        } else if (found.value() != A) {
            T->SwitchAccount(found.value());
        }
    }
    return accounts;
}

void TfmMain::UpdateAccountMapping()
{
    mapAccounts(transactions, statementRowCounts());
}

std::vector<size_t> TfmMain::statementRowCounts() const
{
    std::vector<size_t> counts;
    counts.reserve(m_statements.size());
    for (const TLoadedStatement &s : m_statements)
        counts.push_back(s.count);
    return counts;
}

void TfmMain::mapAccounts(const TParsedTransactionList &list, const std::vector<size_t> &rowCounts)
{
    const std::vector<TParsedAccount *> accounts = MergeAccountsByLabel(list);
    m_accountFiles.clear();
    if (m_statements.size() > 1) {
        // the rows of statement s follow those of the statements before it
        size_t s = 0;
        size_t end = rowCounts.empty() ? 0 : rowCounts[0];
        for (size_t i = 0; i < list.size(); ++i) {
            while (i >= end && s + 1 < rowCounts.size() && s + 1 < m_statements.size())
                end += rowCounts[++s];
            QStringList &files = m_accountFiles[list[i]->Account()];
            const QString name = QFileInfo(m_statements[s].path).fileName();
            if (!files.contains(name))
                files.append(name);
        }
    }
    for (TParsedAccount *A : accounts)
        AddAccountMapping(A);
    // rows made while one statement was shown learn their file once a second one joins
    for (qsizetype n = 0; n < mappedAccounts.size() && size_t(n) < accountMappingLayouts.size(); ++n)
        labelAccountRow(accountMappingLayouts[size_t(n)].get(), mappedAccounts[n]);
    orderTabs();
    // the heading and the first row stay whole however small the window
    if (ScrollboxMap) {
        const int first = accountMappingLayouts.empty() ? 0 : accountMappingLayouts.front()->height();
        const int heading = AccountMappingLabel ? AccountMappingLabel->sizeHint().height() : 0;
        ScrollboxMap->setMinimumHeight(heading + first + 2 * ScrollboxMap->frameWidth());
        // once the layouts have taken the new rows in
        QTimer::singleShot(0, this, [this] { updateLeastSize(); });
    }
}

void TfmMain::labelAccountRow(QWidget *row, const TParsedAccount *A)
{
    auto *label = row->findChild<QLabel *>(u"laAccountLabel"_s);
    if (!label)
        return;
    // Several statements each have their "Default": the file under the label tells them apart.
    QString text = label->property(accountLabelProperty).toString();
    if (const auto files = m_accountFiles.constFind(A); files != m_accountFiles.cend())
        text += u'\n' + files->join(u", "_s);
    if (label->property(shownLabelProperty).toString() == text)
        return;
    label->setProperty(shownLabelProperty, text);
    label->setText(text);
    const auto *edit = row->findChild<QLineEdit *>();
    const auto *combo = row->findChild<QComboBox *>();
    row->setFixedHeight(label->sizeHint().height() + edit->sizeHint().height() + combo->sizeHint().height() + 2 + 4);
}

void TfmMain::AddAccountMapping(TParsedAccount *A)
{
    if (!A || mappedAccounts.contains(A))
        return;
    mappedAccounts.append(A);
    const int n = int(mappedAccounts.size()) - 1;

    if (!ScrollboxMap) {
        ScrollboxMap = new TRowsScrollArea;
        ScrollboxMap->setObjectName(u"ScrollboxMap"_s);
        ScrollboxMap->setWidgetResizable(true);
        ScrollboxMap->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        ScrollboxMap->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        auto *body = new QWidget;
        body->setObjectName(u"ScrollboxMapBody"_s);
        m_accountRows = new QVBoxLayout(body);
        m_accountRows->setContentsMargins(0, 0, 0, 0);
        m_accountRows->setSpacing(0);
        m_accountRows->addStretch(1); // rows stay at the top
        ScrollboxMap->setWidget(body);
        placeAccountMappingBox(ScrollboxMap);
    }
    auto row = std::make_unique<QWidget>();
    row->setObjectName(u"AccountMappingRow"_s + QString::number(n));
    auto *rowLayout = new QVBoxLayout(row.get());
    rowLayout->setContentsMargins(6, 2, 2, 2);
    rowLayout->setSpacing(0);
    if (!AccountMappingLabel) {
        AccountMappingLabel = new QLabel(u"Map Account IDs:"_s);
        AccountMappingLabel->setObjectName(u"AccountMappingLabel"_s);
        AccountMappingLabel->setAlignment(Qt::AlignCenter);
        AccountMappingLabel->setContentsMargins(4, 4, 8, 0);
        m_accountRows->insertWidget(0, AccountMappingLabel);
    }

    auto *label = new QLabel(row.get());
    label->setObjectName(u"laAccountLabel"_s);
    label->setContentsMargins(0, 0, 4, 0);
    auto *edit = new QLineEdit(row.get());
    edit->setObjectName(u"edAccountNumber"_s + QString::number(n));
    edit->setProperty(tagProperty, n);
    auto *combo = new QComboBox(row.get());
    combo->setObjectName(u"cbAccountType"_s + QString::number(n));
    combo->setProperty(tagProperty, n);
    combo->addItems(accountTypeItems);
    rowLayout->addWidget(label);
    rowLayout->addWidget(edit);
    rowLayout->addWidget(combo);
    label->setProperty(accountLabelProperty, A->AccountLabel()); // before a number is given to it below
    labelAccountRow(row.get(), A);

    TStorage &store = Storage();
    const QString key = QString::number(n);
    int type = A->AccountRawType().isEmpty()
                   ? indexOfType(store.ReadString(u"DefaultAccountType"_s + key, accountTypeItems.first()))
                   : indexOfType(
                       A->AccountRawType()); // "Credit Card" is none of the items: CHECKING, not the stored default
    combo->setCurrentIndex(type < 0 ? 0 : type);
    A->SetTargetAccountRawType(combo->currentText());

    if (!A->AccountID().isEmpty()) {
        // A number typed for this account before a re-scan is what Convert writes, so the row shows it.
        edit->setText(A->TargetAccountID().isEmpty() ? A->AccountID() : A->TargetAccountID());
    } else {
        edit->setText(store.ReadString(u"DefaultAccountNumber"_s + key, QString::number(n + 10000001)));
        A->SetAccountID(edit->text());
    }
    edit->setProperty(committedProperty, edit->text());

    // Connected last, so building the row writes no setting.
    connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
        if (edit->text() != edit->property(committedProperty).toString())
            edQIFAccountMappingChange(edit);
    });
    connect(combo, &QComboBox::currentIndexChanged, this, [this, combo] { AccountTypeMappingChange(combo); });

    // Below the heading and the rows before it.
    m_accountRows->insertWidget(m_accountRows->count() - 1, row.get());
    keepWheelForScrolling(row.get());
    accountMappingLayouts.push_back(std::move(row));
}

void TfmMain::edQIFAccountMappingChange(QObject *Sender)
{
    auto *edit = qobject_cast<QLineEdit *>(Sender);
    const int n = tagOf(edit);
    if (!edit || n < 0 || n >= mappedAccounts.size())
        return;
    edit->setProperty(committedProperty, edit->text());
    mappedAccounts.at(n)->SetTargetAccountID(edit->text().trimmed());
    reportSettingsFailure(Storage().WriteString(u"DefaultAccountNumber"_s + QString::number(n), edit->text()));
}

void TfmMain::AccountTypeMappingChange(QObject *Sender)
{
    auto *combo = qobject_cast<QComboBox *>(Sender);
    const int n = tagOf(combo);
    if (!combo || n < 0 || n >= mappedAccounts.size())
        return;
    mappedAccounts.at(n)->SetTargetAccountRawType(combo->currentText().trimmed());
    if (combo->currentIndex() >= 0)
        reportSettingsFailure(
            Storage().WriteString(u"DefaultAccountType"_s + QString::number(n), combo->currentText()));
}

void TfmMain::commitAccountNumberEdits()
{
    for (const auto &row : accountMappingLayouts) {
        for (QLineEdit *edit : row->findChildren<QLineEdit *>()) {
            if (edit->text() != edit->property(committedProperty).toString())
                edQIFAccountMappingChange(edit);
        }
    }
}
