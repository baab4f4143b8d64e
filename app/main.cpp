#include <exception>
#include <memory>

#include <QApplication>
#include <QMessageBox>

#include "app3.h"
#include "business_model.h"
#include "fm_form_main.h"
#include "formats/CSVParser.h"
#include "formats/OFXParser.h"
#include "formats/ParsedTransactionView.h"
#include "formats/QIFParser.h"
#include "model/DateHelper.h"
#include "model/ParsedTransaction.h"
#include "runtime/FormatSettings.h"
#include "settings_helper.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Every module's state gets its start values here, in this order, before the application object exists; nothing
// relies on the order of static initialisation.
void initModules()
{
    InitFormatSettingsFromSystem(); // the date module reads the locale's short date format
    TDateHelper::initialize();
    AccountRegistry();
    TOFXParser::initOptions();
    InitQIFTargets();
    initSettingsModule();
    initBusinessModel();
    InitParsedTransactionView();
    initCSVParser();
}

// The reverse order, after the window is gone: the stores are written once more and freed, then the accounts and
// securities.
void finalizeModules()
{
    releaseVersionCache();
    finalizeSettingsModule();
    finalizeTransactionModel();
}

void showError(const QString &message)
{
    QMessageBox::critical(nullptr, u"Quorlin"_s, message);
}

} // namespace

int main(int argc, char *argv[])
{
    QString startupError;
    try {
        initModules();
    } catch (const std::exception &e) {
        startupError = QString::fromUtf8(e.what());
    }

    int exitCode = 1;
    {
        QApplication app(argc, argv);
        if (!startupError.isEmpty()) {
            showError(startupError);
        } else {
            // The window's creation opens the settings, may send the install report and restores the options.
            std::unique_ptr<TfmMain> fmMain;
            try {
                fmMain = std::make_unique<TfmMain>();
            } catch (const std::exception &e) {
                showError(QString::fromUtf8(e.what()));
            }
            if (fmMain) {
                fmMain->show();
                try {
                    exitCode = app.exec();
                } catch (const std::exception &e) {
                    // A handler's error that nobody caught (a settings file that cannot be written at close).
                    showError(QString::fromUtf8(e.what()));
                }
                fmMain.reset(); // its destruction frees the transactions before the modules finalise
            }
        }
    }

    try {
        finalizeModules();
    } catch (const std::exception &) {
        // the stores drop their own write errors; nothing else here can fail towards the user
    }
    return exitCode;
}
