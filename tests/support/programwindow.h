#pragma once
// A fixture for tests of the program's main window: the sample data
// installed into a temporary data folder, the program's surroundings set to
// it, and the main window wired with the commands a test names, its dialogs
// answered by the test. For the suites that link the windows.

#include "support/waits.h"
#include "shell/ui/qtuserport.h"
#include "shell/ui/shellmenu.h"
#include "shell/ui/standardshellwindow.h"
#include "support/programenv.h"
#include "support/sampledata.h"
#include "support/tempdir.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>

namespace zeva::test {

class ProgramWindowTest : public ::testing::Test {
protected:
    using Installer = void (*)(STANDARDSHELLWINDOW&);
    using Answer = std::function<int(QDialog&)>;

    void SetUp() override { ASSERT_EQ(installSampleData(tmp_.path()), QString()); }
    void TearDown() override
    {
        window_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A new main window (in place of the last) with the commands of
    // `installers`, the tones not waited for, and the dialogs of its user
    // port run by `answer`.
    STANDARDSHELLWINDOW& newWindow(std::initializer_list<Installer> installers, const Answer& answer)
    {
        window_ = std::make_unique<STANDARDSHELLWINDOW>();
        STANDARDSHELLWINDOW& w = *window_;
        for (Installer install : installers)
            install(w);
        w.qtPort()->setToneWait(false);
        w.qtPort()->setDialogRunner(answer);
        return w;
    }

    // Shows the window at a working size and waits until it is active, for
    // tests that type into it.
    static void showActive(STANDARDSHELLWINDOW& w)
    {
        w.resize(900, 650);
        w.show();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w, zeva::test::scaledMs(5000)));
    }

    // Chooses menu item `id`, which must be there and enabled, and lets what
    // it posted run.
    static void choose(STANDARDSHELLWINDOW& w, int id)
    {
        QAction* a = w.mainMenu()->action(id);
        ASSERT_NE(a, nullptr) << id;
        ASSERT_TRUE(a->isEnabled()) << id;
        a->trigger();
        QCoreApplication::processEvents();
    }

    TempDir tmp_;
    ProgramEnvironment env_{tmp_.path()};
    std::unique_ptr<STANDARDSHELLWINDOW> window_;
};

}  // namespace zeva::test
