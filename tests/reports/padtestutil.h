/*
 * Supplies the fixture for report-pad tests: FakePadDialogs answers the pad's save-as, font,
 * margin and print dialogs from scripted lists and logs each call, and PadWindowTest builds the
 * shell window with the report pad commands installed and routed to those fakes. A test scripts
 * answers, triggers a pad menu item by id through padItem, then checks the dialog log, the pad
 * titles and the files in the temporary Data folder. SetUp swaps in a message handler that
 * TearDown restores after clearing every pad's change flag and destroying the window.
 */
#pragma once
// Scripted pad dialogs and a main window with the program's report pad.

#include "support/waits.h"
#include "core/activeproblem.h"
#include "platform/atomicfile.h"
#include "platform/settingsstore.h"
#include "reports/ui/reportpads.h"
#include "shell/settings.h"
#include "shell/ui/menuhost.h"
#include "shell/ui/shellmenu.h"
#include "shell/ui/standardshellwindow.h"
#include "support/fakeport.h"
#include "support/programenv.h"
#include "support/tempdir.h"

#include <QColor>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QMdiArea>
#include <QPrinter>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zeva::test {

class FakePadDialogs : public PadDialogs {
public:
    // Each dialog call appends its line before consulting its script, so even an unscripted call
    // shows in the log.
    QStringList log;
    // Answers are taken first-in, first-out; running out fails the test rather than blocking.
    QList<SaveAsAnswer> saveAs;             // scripted save-as answers
    QList<QPair<bool, QFont>> fonts;        // scripted font dialogs
    std::function<int(QDialog&)> runner;    // drives the margin dialog
    QString pdf;                            // askPrint prints into this file; empty: cancelled

    SaveAsAnswer askSaveAs(QWidget*, const QString& caption, const QString& folder, const QString& initialName,
                           const QStringList& filters) override
    {
        // The folder is logged by its last component only, so the temporary path never appears,
        // e.g. "saveAs Farklı Kaydet Data Adsız1 [*.TXT *.RTF]".
        log << QStringLiteral("saveAs %1 %2 %3 [%4]").arg(caption, QDir(folder).dirName(), initialName,
                                                          filters.join(QLatin1Char(' ')));
        if (saveAs.isEmpty()) {
            ADD_FAILURE() << "save-as dialog not scripted";
            return {};
        }
        return saveAs.takeFirst();
    }
    bool askFont(QWidget*, QFont& font, QColor&) override
    {
        log << QStringLiteral("font ") + font.family();
        if (fonts.isEmpty()) {
            ADD_FAILURE() << "font dialog not scripted";
            return false;
        }
        // On a false answer the caller's font is left exactly as passed in.
        const auto [ok, chosen] = fonts.takeFirst();
        if (ok)
            font = chosen;
        return ok;
    }
    int run(QDialog& dialog) override
    {
        log << QStringLiteral("dialog ") + dialog.windowTitle();
        if (!runner) {
            ADD_FAILURE() << "dialog not scripted";
            return 0;
        }
        // The runner's return value is the dialog's result code; an unscripted dialog yields 0.
        return runner(dialog);
    }
    bool askPrint(QWidget*, QPrinter& printer, const PrintOffer&) override
    {
        log << QStringLiteral("print");
        if (pdf.isEmpty())
            return false;
        // Printing is sent to the PDF file named by pdf, so no real printer is needed.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    }
    void printerSetup(QWidget*, QPrinter&) override { log << QStringLiteral("printerSetup"); }
};

// The offscreen platform says this whenever the main window's size limits
// change (a new toolbar); a desktop does not.
inline QtMessageHandler gPreviousHandler = nullptr;
inline void quietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text == QLatin1String("This plugin does not support propagateSizeHints()"))
        return;
    // The failure is recorded and the message still goes on to the previous handler.
    if (text.contains(QLatin1String("Ambiguous shortcut")))
        ADD_FAILURE() << text.toStdString();
    if (gPreviousHandler)
        gPreviousHandler(type, context, text);
}

// A main window as the program builds it, with a memory settings store and
// the data directory in a temporary folder.
class PadWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The previous handler is kept so TearDown can put it back.
        gPreviousHandler = qInstallMessageHandler(quietOffscreen);
        // Cleared here and in TearDown so a write fault set by one test cannot reach the next.
        testhooks::clearAtomicWriteFault();
        // The Data folder must exist before any test writes through data().
        QDir(tmp_.path()).mkdir(QStringLiteral("Data"));
        window_ = std::make_unique<STANDARDSHELLWINDOW>(nullptr, &port_);
        pads_ = &installReportPadCommands(*window_);
        // The fake dialogs are set after the commands are installed, replacing the dialogs the
        // pads would otherwise show.
        pads_->setDialogs(&dialogs_);
        window_->resize(900, 700);
    }
    void TearDown() override
    {
        // Pads with changes would ask; the test's questions are over.
        for (PADWIN* pad : pads_->APADWINS())
            pad->setLCHANGE(false);
        window_.reset();
        // Flushes widgets queued with deleteLater while the quiet handler is still in place.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        testhooks::clearAtomicWriteFault();
        qInstallMessageHandler(gPreviousHandler);
    }

    STANDARDSHELLWINDOW& w() { return *window_; }
    ReportPads& pads() { return *pads_; }
    QString data(const QString& name) const { return tmp_.file(QStringLiteral("Data/") + name); }

    void showActive()
    {
        window_->show();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get(), zeva::test::scaledMs(5000)));
    }

    static void writeBytes(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray bytes(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened reads as empty, like an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QStringList padNames() const
    {
        QStringList names;
        for (PADWIN* pad : pads_->APADWINS())
            names << pad->windowTitle();
        return names;
    }
    ShellMenu* shownMenu() { return window_->menuHost()->shownMenu(); }
    // Pad mode counts only when the flag is set and the shown menu is the pad menu.
    bool inPadMode() { return pads_->padMode() && shownMenu() == pads_->padMenu(); }

    // Sends a pad-menu command by its item id, as a click on the item does.
    void padItem(int id)
    {
        ShellMenu* menu = pads_->padMenu();
        ASSERT_NE(menu, nullptr);
        // An unknown id fails here with the id in the message instead of crashing on a null
        // action.
        ASSERT_NE(menu->action(id), nullptr) << id;
        menu->action(id)->trigger();
    }

    TempDir tmp_;
    // tmp_ is declared first, so its path exists when env_ is built from it.
    ProgramEnvironment env_{tmp_.path()};
    FakePort port_;
    FakePadDialogs dialogs_;
    // window_ is declared after port_ and dialogs_ and so is destroyed before them; the window
    // holds pointers to both.
    std::unique_ptr<STANDARDSHELLWINDOW> window_;
    ReportPads* pads_ = nullptr;
};

}  // namespace zeva::test
