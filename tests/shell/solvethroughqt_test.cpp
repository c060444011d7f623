// A solve run through the Qt user port: the please-wait box goes before the
// parameter dialog, the dialog is answered on screen, and the report is
// written.
#include "core/activeproblem.h"
#include "core/messages.h"
#include "core/optimizer.h"
#include "core/problemfile.h"
#include "core/ui/paramdialogs.h"
#include "platform/ui/controls.h"
#include "shell/ui/qtuserport.h"
#include "shell/ui/smallforms.h"

#include "core/problembuilder.h"
#include "support/tempdir.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <memory>

using namespace zeva;

namespace {

// Reports whether any top-level widget that is an ACTALERT is currently visible. Hidden ones are
// ignored, so a box that was closed but not yet deleted counts as gone.
bool solvethroughqtAnyWaitBoxVisible()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<ACTALERT*>(w) && w->isVisible())
            return true;
    return false;
}

}  // namespace

TEST(SolveThroughQt, ReportWrittenAndNoPleaseWaitBoxLeft)
{
    test::TempDir tmp;
    const std::nullopt_t none = std::nullopt;
    test::ProblemBuilder()
        .feed("ARPA", 9)
        .feed("MISIR", 10.5)
        .feed("SOYA KÜSPESİ 48", 21.5)
        .nutrient("AGIRLIK", 1, none, none, {1, 1, 1}, "Kg/Kg")
        .nutrient("HP", none, 18, none, {11.5, 8.5, 48.5})
        .apply();
    // The problem file lives in the test's temporary folder, so the report is expected beside it
    // as KARMA.TXT (checked below).
    G().OPROBSERVER = std::make_shared<ProblemServer>(tmp.file(QStringLiteral("KARMA.ZVF")), newProblemTable(1));
    G().CREPORTFILE.clear();

    QWidget owner;
    QtUserPort port(&owner);
    port.setToneWait(false);
    int dialogs = 0;
    // This starts true so that, if the runner never runs, the check after the solve fails instead
    // of passing by default.
    bool waitBoxDuringDialog = true;
    port.setDialogRunner([&](QDialog& d) {
        ++dialogs;
        // open() shows the dialog without its own event loop, so the runner can inspect it, press
        // Tamam and return the result in place of exec().
        d.open();
        waitBoxDuringDialog = solvethroughqtAnyWaitBoxVisible();
        auto* dlg = qobject_cast<KYPARMGIR_WIN*>(&d);
        // Any other dialog fails the test and is rejected, so the solve is not left waiting on it.
        if (!dlg) {
            ADD_FAILURE() << "unexpected dialog " << d.windowTitle().toStdString();
            d.reject();
            return d.result();
        }
        EXPECT_EQ(dlg->MIXCAPA->text(), QStringLiteral("1000.00"));
        dlg->pbTamam->click();
        return d.result();
    });

    // The please-wait box is raised before the optimizer exists. The test can then see that the
    // solve itself takes it down before the parameter dialog appears.
    AALERT(port);  // as the solve command does
    ASSERT_TRUE(solvethroughqtAnyWaitBoxVisible());
    // Constructing the optimizer runs the whole solve, dialog included, which is why the dialog
    // count is already checked on the next line.
    KY_OPTIMIZER opt(port, G());
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(waitBoxDuringDialog);
    EXPECT_TRUE(opt.RESULT());
    EXPECT_FALSE(solvethroughqtAnyWaitBoxVisible());
    EXPECT_EQ(port.OALERTWIN(), nullptr);

    const QString report = tmp.file(QStringLiteral("KARMA.TXT"));
    EXPECT_EQ(G().CREPORTFILE, report);
    QFile f(report);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Optimum \xC7\xF6z\xFCm Bulundu."));
    EXPECT_EQ(opt.AKMM_DATA.size(), 2);
    // Shared state in G() is cleared so that later tests do not start with this problem or this
    // report name.
    opt.DESTROY_OLDS();
    G().reset();
    G().CREPORTFILE.clear();
}
