/*
 * Checks the message-box, combo-box, platform and log helpers under GoogleTest. Most message-box
 * tests install a FakePresenter through PresenterScope, which records the last text, caption,
 * buttons and icon and returns a preset answer, so no window appears. Two tests instead drive a
 * real QMessageBox: a QTimer polls for the active modal widget and clicks a button. URL and file
 * opening is redirected to UrlCatcher through QDesktopServices URL handlers, and logging is
 * observed by attaching a string list while the clock is fixed.
 */
#include "utils_fm.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include "TestSupport.h"
#include "applog.h"
#include "runtime/Clock.h"
#include "u_browse_url.h"
#include "utils_fnc.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Every call overwrites the last* fields, so a test can only read the most recent box; calls
// counts all of them.
class FakePresenter final : public MessageBoxPresenter
{
public:
    MesBoxAnswer show(const QString &text, const QString &caption, MesBoxButtons buttons, MesBoxIcon icon) override
    {
        lastText = text;
        lastCaption = caption;
        lastButtons = buttons;
        lastIcon = icon;
        ++calls;
        // The preset answer is returned whatever the buttons are, so a test must set an answer
        // that the buttons allow.
        return answer;
    }

    MesBoxAnswer answer = MesBoxAnswer::Ok;
    QString lastText;
    QString lastCaption;
    MesBoxButtons lastButtons = MesBoxButtons::Ok;
    MesBoxIcon lastIcon = MesBoxIcon::Question;
    int calls = 0;
};

// Installs the presenter for the scope's lifetime and clears it on destruction, so a test that
// ends early cannot leave the global presenter pointing at a destroyed fake.
class PresenterScope
{
public:
    explicit PresenterScope(MessageBoxPresenter *p) { setMessageBoxPresenter(p); }
    ~PresenterScope() { setMessageBoxPresenter(nullptr); }
};

} // namespace

// Records what the desktop was asked to open, instead of a browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Appended in call order; the test reads index 0 for the browsed address and index 1 for the
    // opened file.
    QList<QUrl> urls;
public Q_SLOTS:
    // This has to be a slot because setUrlHandler calls it by the name "open" through the
    // meta-object system, which is why the moc include closes the file.
    void open(const QUrl &url) { urls.append(url); }
};

TEST(MesBox, TheYesNoBitChoosesTheButtons)
{
    FakePresenter fake;
    PresenterScope scope(&fake);
    // Each row gives the flags, the buttons the presenter must see, the answer it returns and
    // MesBox's integer result. Per the rows, Ok gives 1, Yes gives 6 and No gives 7. Only flags
    // with the value 4 set (4, 36 = 32+4, 0xFFFF) get Yes/No, while 16 and 48 stay OK.
    const struct
    {
        quint16 flags;
        MesBoxButtons buttons;
        MesBoxAnswer answer;
        int expected;
    } cases[] = {
        {0, MesBoxButtons::Ok, MesBoxAnswer::Ok, 1},     {16, MesBoxButtons::Ok, MesBoxAnswer::Ok, 1},
        {48, MesBoxButtons::Ok, MesBoxAnswer::Ok, 1},    {4, MesBoxButtons::YesNo, MesBoxAnswer::Yes, 6},
        {36, MesBoxButtons::YesNo, MesBoxAnswer::No, 7}, {0xFFFF, MesBoxButtons::YesNo, MesBoxAnswer::Yes, 6},
    };
    for (const auto &c : cases) {
        // Adds the flags to any failure message, so the failing row can be identified.
        SCOPED_TRACE(c.flags);
        fake.answer = c.answer;
        EXPECT_EQ(MesBox(u"Question?"_s, c.flags, u"Caption"_s), c.expected);
        EXPECT_EQ(fake.lastButtons, c.buttons);
        EXPECT_EQ(fake.lastText, u"Question?"_s);
    }
    // MesBoxYN always asks with Yes/No buttons and is true only when the answer is Yes.
    fake.answer = MesBoxAnswer::No;
    EXPECT_FALSE(MesBoxYN(u"Sure?"_s));
    EXPECT_EQ(fake.lastButtons, MesBoxButtons::YesNo);
    fake.answer = MesBoxAnswer::Yes;
    EXPECT_TRUE(MesBoxYN(u"Sure?"_s));

    TFNCUI::ShowMessage(u"Done"_s);
    EXPECT_EQ(fake.lastButtons, MesBoxButtons::Ok);
    EXPECT_EQ(fake.lastText, u"Done"_s);
}

TEST(MesBox, IconIsTheOneNamedElseAQuestionForYesNoAndInformationForOk)
{
    FakePresenter fake;
    PresenterScope scope(&fake);
    // A named icon wins over the default that the buttons imply: 20 is 16 plus the Yes/No bit and
    // still shows Error. 0x84 carries the Yes/No bit, so it falls back to Question.
    const struct
    {
        quint16 flags;
        MesBoxIcon expected;
    } byFlags[] = {
        {0, MesBoxIcon::Information},  {4, MesBoxIcon::Question},    {16, MesBoxIcon::Error},
        {20, MesBoxIcon::Error},       {32, MesBoxIcon::Question},   {48, MesBoxIcon::Warning},
        {64, MesBoxIcon::Information}, {0x84, MesBoxIcon::Question}, // no icon of that number: the default
    };
    for (const auto &c : byFlags) {
        SCOPED_TRACE(c.flags);
        MesBox(u"Text"_s, c.flags, QString());
        EXPECT_EQ(fake.lastIcon, c.expected);
    }

    // The overloads that take MesBoxButtons pick the icon from the buttons unless an icon is
    // passed explicitly.
    MesBox(u"Sure?"_s, MesBoxButtons::YesNo);
    EXPECT_EQ(fake.lastIcon, MesBoxIcon::Question);
    MesBox(u"Done"_s, MesBoxButtons::Ok, u"Caption"_s);
    EXPECT_EQ(fake.lastIcon, MesBoxIcon::Information);
    EXPECT_EQ(fake.lastCaption, u"Caption"_s);
    MesBox(u"Failed"_s, MesBoxButtons::Ok, MesBoxIcon::Error);
    EXPECT_EQ(fake.lastIcon, MesBoxIcon::Error);
    EXPECT_EQ(fake.lastButtons, MesBoxButtons::Ok);
    TFNCUI::ShowMessage(u"Done"_s);
    EXPECT_EQ(fake.lastIcon, MesBoxIcon::Information);
}

TEST(MesBox, RealBoxOffersTheButtonsAndIconTheFlagsAsk)
{
    // Answers the modal box as soon as it is up; a box that never shows fails the test instead of blocking it.
    const struct
    {
        quint16 flags;
        QMessageBox::StandardButtons offered;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton press;
        int expected;
    } cases[] = {
        {36, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::No, 7},
        {36, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::Yes, 6},
        {0, QMessageBox::Ok, QMessageBox::Information, QMessageBox::Ok, 1},
        {16, QMessageBox::Ok, QMessageBox::Critical, QMessageBox::Ok, 1},
        {48, QMessageBox::Ok, QMessageBox::Warning, QMessageBox::Ok, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flags);
        // These are filled by the timer callback while MesBox keeps the box modal, so they hold
        // values only after MesBox returns.
        QMessageBox::StandardButtons seen;
        QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
        QString title;
        QTimer poll;
        int attempts = 0;
        // Ticks keep firing while the box is modal. Until it appears, the callback only counts,
        // and at 10 ms per tick, 500 misses is about five seconds before qFatal aborts the run.
        QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) {
                if (++attempts > 500)
                    qFatal("no message box appeared");
                return;
            }
            seen = box->standardButtons();
            seenIcon = box->icon();
            title = box->windowTitle();
            // The click closes the box and makes MesBox return that button's result; poll is
            // destroyed at the end of each iteration.
            box->button(c.press)->click();
        });
        poll.start(10);
        // a box without a caption of its own is titled by the product, not by the executable
        EXPECT_EQ(MesBox(u"Question?"_s, c.flags, QString()), c.expected);
        EXPECT_EQ(seen, c.offered);
        EXPECT_EQ(seenIcon, c.icon);
        EXPECT_EQ(title, u"Quorlin"_s);
    }
}

TEST(MesBox, RealBoxOffersNamedChoicesTheLastCancelling)
{
    // The second label contains quotes and a question mark, which checks that labels reach the
    // buttons verbatim.
    const QStringList choices{u"Write UTF8"_s, u"Write with \"?\""_s, u"Cancel"_s};
    for (const int press : {0, 1, 2, -1}) { // -1: Escape
        SCOPED_TRACE(press);
        QStringList seen;
        QString title;
        QTimer poll;
        int attempts = 0;
        QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) {
                if (++attempts > 500)
                    qFatal("no message box appeared");
                return;
            }
            // Stopping on the first hit means the buttons are clicked only once.
            poll.stop();
            for (QAbstractButton *button : box->buttons())
                seen << button->text();
            title = box->windowTitle();
            // Buttons are matched by their text rather than their position, because QMessageBox
            // lays buttons out by role.
            for (QAbstractButton *button : box->buttons()) {
                if (press >= 0 && button->text() == choices[press])
                    button->click();
            }
            // reject() stands for Escape, and MesBoxChoose must then return the last index, here
            // 2.
            if (press < 0)
                box->reject();
        });
        poll.start(10);
        EXPECT_EQ(MesBoxChoose(u"Which?"_s, choices), press < 0 ? 2 : press);
        // Both lists are sorted, so the comparison ignores the order of the buttons in the box.
        seen.sort();
        QStringList expected = choices;
        expected.sort();
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(title, u"Quorlin"_s);
    }
}

TEST(SetComboBox, SelectsByTextWithoutRegardToCaseElseTheFirstItem)
{
    QComboBox combo;
    combo.addItems({u"Western (ANSI)"_s, u"UTF8"_s, u"Unicode"_s, u"Stra\u00DFe"_s, u"\u00C9t\u00E9"_s});
    // Starting at -1 makes the first selection emit a change.
    combo.setCurrentIndex(-1);
    QSignalSpy changed(&combo, &QComboBox::currentIndexChanged);
    // The signals column is a running total: "utf8" selects index 1 (1); "UTF8" again keeps it at
    // 1; "nothing" falls to 0 (2); "WESTERN (ANSI)" is already 0 (still 2); the accented text
    // matches index 4 without regard to case (3); an empty text falls back to 0 (4).
    const struct
    {
        QString text;
        int index;
        int signals;
    } steps[] = {
        {u"utf8"_s, 1, 1},           {u"UTF8"_s, 1, 1}, // already selected: no handler run
        {u"nothing"_s, 0, 2},                           // no such item: the first
        {u"WESTERN (ANSI)"_s, 0, 2}, {u"\u00E9T\u00C9"_s, 4, 3}, {QString(), 0, 4},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.text.toStdString());
        TFNCUI::SetComboBox(&combo, s.text);
        EXPECT_EQ(combo.currentIndex(), s.index);
        EXPECT_EQ(changed.count(), s.signals);
    }

    // An empty box has no first item, so it stays at -1 and emits nothing; the null combo must
    // simply be ignored.
    QComboBox empty;
    QSignalSpy emptyChanged(&empty, &QComboBox::currentIndexChanged);
    TFNCUI::SetComboBox(&empty, u"UTF8"_s);
    EXPECT_EQ(empty.currentIndex(), -1);
    EXPECT_EQ(emptyChanged.count(), 0);
    TFNCUI::SetComboBox(nullptr, u"UTF8"_s);
}

TEST(PlatformUtilities, LanguageFallsBackToEnglish)
{
    // The first list entry wins; an empty list, an empty first entry or the C locale each give
    // "en".
    const struct
    {
        QStringList languages;
        QString expected;
    } cases[] = {
        {{u"de-DE"_s, u"en-US"_s}, u"de-DE"_s},
        {{u"fr"_s}, u"fr"_s},
        {{}, u"en"_s},
        {{QString()}, u"en"_s},
        {{u"C"_s}, u"en"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.languages.join(u',').toStdString());
        EXPECT_EQ(osLangIdFrom(c.languages), c.expected);
    }
    // Only non-emptiness is checked, because the real language depends on the machine.
    EXPECT_FALSE(GetOSLangID().isEmpty());
}

TEST(PlatformUtilities, DownloadsFolderHasNoTrailingDelimiter)
{
    QTemporaryDir config;
    // HOME is fixed so the expected path can be spelled out. The fresh config folder has no
    // user-dirs.dirs, so the result is $HOME/Downloads.
    qputenv("HOME", "/home/someone");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    EXPECT_EQ(GetDownloadsFolder(), u"/home/someone/Downloads"_s);

    QFile dirs(config.filePath(u"user-dirs.dirs"_s)); // the desktop's own setting, written with a trailing "/"
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    // $HOME inside the setting is expanded and the trailing slash removed.
    dirs.write("XDG_DOWNLOAD_DIR=\"$HOME/Fetched/\"\n");
    dirs.close();
    EXPECT_EQ(GetDownloadsFolder(), u"/home/someone/Fetched"_s);
}

TEST(PlatformUtilities, AddressesAndFilesGoToTheDesktopAsOneArgument)
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(u"https"_s, &catcher, "open");
    QDesktopServices::setUrlHandler(u"file"_s, &catcher, "open");
    // Quotes, blanks and a semicolon in the address and the path must travel inside a single URL
    // each; the catcher then reads back the host, the query and the local file.
    BrowseURL(u"https://example.com/help?q=a b\"; rm -rf ~"_s);
    TFNCUI::OpenFile(u"/tmp/my \"statement\"; ls.ofx"_s);
    QDesktopServices::unsetUrlHandler(u"https"_s);
    QDesktopServices::unsetUrlHandler(u"file"_s);

    ASSERT_EQ(catcher.urls.size(), 2);
    EXPECT_EQ(catcher.urls[0].host(), u"example.com"_s);
    EXPECT_EQ(catcher.urls[0].query(QUrl::FullyDecoded), u"q=a b\"; rm -rf ~"_s);
    EXPECT_EQ(catcher.urls[1].toLocalFile(), u"/tmp/my \"statement\"; ls.ofx"_s);
}

TEST(PlatformUtilities, LogWritesOnlyToAnAttachedList)
{
    log(u"nowhere"_s); // no list: nothing happens
    QStringList lines;
    setLogList(&lines);
    // The fixed clock makes the stamp predictable. The expected line shows the format: the hour
    // without a leading zero, minutes, seconds, AM/PM, then a colon and the text.
    Clock::setFixed(QDateTime(QDate(2024, 3, 14), QTime(9, 5, 7)), 0);
    log(u"hello"_s);
    // Detaching the list before logging "gone" leaves exactly one line.
    setLogList(nullptr);
    log(u"gone"_s);
    Clock::reset();
    EXPECT_EQ(lines, QStringList{u"9:05:07 AM:hello"_s});
}

#include "UtilsFmTest.moc"
