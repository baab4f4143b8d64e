#include <memory>

#include <QApplication>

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

} // namespace

int main(int argc, char *argv[])
{
    initModules();

    int exitCode = 1;
    {
        QApplication app(argc, argv);
        // The window's creation opens the settings, may send the install report and restores the options.
        // Settings that cannot be read or kept do not stop it: the window says so once it is up.
        auto fmMain = std::make_unique<TfmMain>();
        fmMain->show();
        exitCode = app.exec();
        fmMain.reset(); // its destruction frees the transactions before the modules finalise
    }

    finalizeModules(); // the stores drop their own write errors
    return exitCode;
}
