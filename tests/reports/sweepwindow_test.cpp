// The sweep from the main menu as the program wires it: the item's state, the
// dialog with its refusals, the step report as the current report, the chart
// window, the chart saved as PNG, SVG and PDF and printed.
#include "core/ui/sweepwindow.h"
#include "platform/codec.h"
#include "platform/ui/controls.h"
#include "reports/ui/sweepcommands.h"
#include "reports/ui/textreportcommands.h"
#include "shell/menustate.h"

#include "padtestutil.h"
#include "support/chartimage.h"
#include "support/sampledata.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QImage>
#include <QMdiSubWindow>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QSet>

namespace zeva::test {
namespace {

class SweepWindowTest : public PadWindowTest {
protected:
    void SetUp() override
    {
        PadWindowTest::SetUp();
        ASSERT_EQ(installSampleData(tmp_.path()), QString());
        installTextReportCommands(w());
        installSweepCommands(w());
    }

    QAction* item() { return w().mainMenu()->action(ITEM_TARAMA); }

    // The dialog as the user fills it: the target by its text, then each
    // answer in turn (OK pressed after each), until the dialog closes.
    struct Typed {
        const char* from;
        const char* to;
        const char* steps;
    };
    void scriptDialog(const QString& target, QList<Typed> answers)
    {
        w().setDialogRunner([this, target, answers](QDialog& d) mutable {
            auto* dialog = qobject_cast<SweepDialog*>(&d);
            if (!dialog) {
                ADD_FAILURE() << "not the sweep dialog";
                return int(QDialog::Rejected);
            }
            const int i = dialog->CBHEDEF->findText(target);
            EXPECT_GE(i, 0) << target.toStdString();
            dialog->CBHEDEF->setCurrentIndex(i);
            // The box is one line, above the first field, and shows its choice.
            EXPECT_LT(dialog->CBHEDEF->geometry().bottom(), dialog->BASLANGIC->geometry().top());
            EXPECT_LE(dialog->CBHEDEF->height(), dialog->CBHEDEF->sizeHint().height());
            EXPECT_EQ(dialog->CBHEDEF->currentText(), target);
            offered << dialog->BASLANGIC->text() + QLatin1Char(' ') + dialog->BITIS->text();
            for (const Typed& a : answers) {
                dialog->BASLANGIC->setText(QString::fromUtf8(a.from));
                dialog->BITIS->setText(QString::fromUtf8(a.to));
                dialog->ADIMSAYISI->setText(QString::fromUtf8(a.steps));
                dialog->pbTamam->click();
                if (dialog->result() == QDialog::Accepted)
                    return int(QDialog::Accepted);
            }
            dialog->pbIptal->click();
            return dialog->result();
        });
    }

    SweepWindow* sweepWindow()
    {
        for (QMdiSubWindow* sub : w().mdiArea()->subWindowList())
            if (auto* s = qobject_cast<SweepWindow*>(sub->widget()))
                return s;
        return nullptr;
    }

    QStringList offered;
};

TEST_F(SweepWindowTest, FromTheMenuToTheChartTheReportAndItsFiles)
{
    ASSERT_NE(item(), nullptr);
    EXPECT_FALSE(item()->isEnabled());  // no problem open
    ASSERT_TRUE(w().DOOPENFILE(data(QStringLiteral("BROYLER.ZVF"))));
    ASSERT_TRUE(item()->isEnabled());

    // 201 steps, two decimal marks and bounds that would show every step as
    // 0 are refused with their reasons, the dialog stays; a decimal comma is
    // taken as the grids take it.
    scriptDialog(QStringLiteral("MISIR fiyatı"),
                 {{"8", "14", "201"}, {"8,5.1", "14", "60"}, {"0,00001", "0,00004", "10"}, {"8", "14,0", "60"}});
    item()->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(offered, QStringList{QStringLiteral("5.25 15.75")});  // half and one and a half of 10.5
    ASSERT_EQ(port_.boxes.size(), 3) << port_.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(port_.boxes[0].text, QStringLiteral("Adım sayısı en çok 200 olabilir."));
    EXPECT_EQ(port_.boxes[1].text, QStringLiteral("Başlangıç ve bitiş değerleri sayı olmalı."));
    EXPECT_EQ(port_.boxes[2].text,
              QStringLiteral("Başlangıç ve bitiş değerleri dört ondalıkla 0 görünür; daha büyük değerler girin."));
    // Progress step by step in the status bar, and the end said there.
    EXPECT_TRUE(port_.log.contains(QStringLiteral("status: Tarama: adım 1 / 61")));
    EXPECT_TRUE(port_.log.contains(QStringLiteral("status: Tarama: adım 61 / 61")));
    EXPECT_TRUE(port_.log.contains(QStringLiteral("status: Tarama bitti: 61 adım.")));

    // The report beside the problem, the current report.
    const QString report = data(QStringLiteral("BROYLER_TARAMA.TXT"));
    EXPECT_EQ(G().CREPORTFILE, report);
    const QByteArray text = bytes(report);
    EXPECT_TRUE(text.contains("FIYAT TARAMASI") || text.contains("F\xDDYAT TARAMASI"));
    EXPECT_TRUE(text.contains("MISIR fiyat"));
    EXPECT_TRUE(text.contains("De\xF0i\xfeti"));  // "Değişti" in Windows-1254

    SweepWindow* s = sweepWindow();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->result().steps.size(), 61u);
    EXPECT_EQ(s->window()->windowTitle().isEmpty(), false);
    // The cost curve, the change markers and a share line per entering feed.
    int changes = 0;
    for (const SweepStep& step : s->result().steps)
        changes += step.formulaChanged;
    EXPECT_GE(changes, 1);
    const int series = s->chart()->series().size();
    EXPECT_GE(series, 1 + 1 + changes + static_cast<int>(s->result().feedsThatEnter().size()));

    // Saved through the save dialog: PNG with a drawn plot area, SVG, PDF.
    port_.fileNames = {tmp_.file(QStringLiteral("grafik.png")), tmp_.file(QStringLiteral("grafik.svg")),
                       tmp_.file(QStringLiteral("grafik.pdf"))};
    for (int i = 0; i < 3; ++i)
        s->saveButton()->click();
    const QImage png(tmp_.file(QStringLiteral("grafik.png")));
    ASSERT_FALSE(png.isNull());
    EXPECT_GE(coloursInPlotArea(png), 4);
    EXPECT_TRUE(bytes(tmp_.file(QStringLiteral("grafik.svg"))).contains("<svg"));
    EXPECT_TRUE(bytes(tmp_.file(QStringLiteral("grafik.svg"))).contains("polyline")
                || bytes(tmp_.file(QStringLiteral("grafik.svg"))).contains("<path"));
    EXPECT_TRUE(bytes(tmp_.file(QStringLiteral("grafik.pdf"))).startsWith("%PDF"));
    EXPECT_EQ(port_.boxes.size(), 3);  // the dialog's three refusals only

    // Printed through the pad's print dialog, on the pad's printer, whose
    // set-up the pads find as they left it.
    const QPageLayout::Orientation orientation = pads().padPrinter().pageLayout().orientation();
    dialogs_.pdf = tmp_.file(QStringLiteral("baski.pdf"));
    s->printButton()->click();
    EXPECT_TRUE(dialogs_.log.contains(QStringLiteral("print")));
    EXPECT_TRUE(bytes(dialogs_.pdf).startsWith("%PDF"));
    EXPECT_EQ(pads().padPrinter().pageLayout().orientation(), orientation);

    // A file that cannot be written is told and nothing is left.
    port_.fileNames = {tmp_.file(QStringLiteral("yok/grafik.png"))};
    s->saveButton()->click();
    ASSERT_EQ(port_.boxes.size(), 4);
    EXPECT_TRUE(port_.boxes[3].text.startsWith(QStringLiteral("Grafik dosyası yazılamadı:")));

    // Ctrl+E's item opens the sweep's report.
    w().mainMenu()->action(3562)->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(pads().APADWINS().size(), 1);
    EXPECT_TRUE(padNames().first().contains(QStringLiteral("BROYLER_TARAMA.TXT"))) << padNames().first().toStdString();
    pads().RETURNTOMAIN();

    // The window's own close.
    s = sweepWindow();
    ASSERT_NE(s, nullptr);
    s->closeButton()->click();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(sweepWindow(), nullptr);

    // Closing the problem greys the item again.
    w().FILECLOSE();
    EXPECT_FALSE(item()->isEnabled());
}

TEST_F(SweepWindowTest, CancelledDialogAndStepsWithoutOptimum)
{
    ASSERT_TRUE(w().DOOPENFILE(data(QStringLiteral("BROYLER.ZVF"))));
    const QString report = data(QStringLiteral("BROYLER_TARAMA.TXT"));

    // Cancelled: nothing solved, no window, no report.
    scriptDialog(QStringLiteral("HP alt sınırı"), {});
    item()->trigger();
    EXPECT_EQ(sweepWindow(), nullptr);
    EXPECT_FALSE(QFile::exists(report));

    // Protein's lower limit past its upper limit: steps without optimum are
    // in the chart and in the report.
    scriptDialog(QStringLiteral("HP alt sınırı"), {{"20", "30", "10"}});
    item()->trigger();
    SweepWindow* s = sweepWindow();
    ASSERT_NE(s, nullptr);
    int without = 0;
    for (const SweepStep& step : s->result().steps)
        without += !step.optimum;
    EXPECT_GE(without, 5);
    EXPECT_TRUE(bytes(report).contains("Optimum yok"));
    bool marked = false;
    for (QAbstractSeries* series : s->chart()->series())
        marked = marked || series->name() == QStringLiteral("Optimum yok");
    EXPECT_TRUE(marked);
}

// The cost line breaks over steps without an optimum: no segment of it
// joins the steps on either side of one; the cost axis carries its unit.
TEST_F(SweepWindowTest, CostLineBreaksOverStepsWithoutOptimum)
{
    ASSERT_TRUE(w().DOOPENFILE(data(QStringLiteral("BROYLER.ZVF"))));
    SweepResult r;
    r.target.name = QStringLiteral("HP");
    r.target.kind = SweepTarget::Kind::Limit;
    r.target.limitKind = QStringLiteral("Alt");
    r.from = 1;
    r.to = 5;
    r.stepCount = 4;
    r.feeds = {QStringLiteral("A")};
    for (int k = 0; k <= 4; ++k) {
        SweepStep s;
        s.value = 1 + k;
        s.solved = true;
        s.optimum = k != 2;
        s.cost = 10 + k;
        s.amounts = {1.0};
        s.shares = {100.0};
        r.steps.push_back(s);
    }
    SweepWindow window(r, port_, {});
    int parts = 0;
    for (QAbstractSeries* series : window.chart()->series()) {
        auto* line = qobject_cast<QLineSeries*>(series);
        if (!line || line->objectName() != QLatin1String("SweepCost"))
            continue;
        ++parts;
        const QList<QPointF> points = line->points();
        for (qsizetype i = 1; i < points.size(); ++i)
            EXPECT_FALSE(points[i - 1].x() < 3 && points[i].x() > 3) << "drawn across the step without optimum";
    }
    EXPECT_EQ(parts, 2);
    bool unit = false;
    for (QAbstractAxis* axis : window.chart()->axes(Qt::Vertical))
        unit = unit || axis->titleText() == QStringLiteral("Maliyet (TL/Kg)");
    EXPECT_TRUE(unit);
}

// İptal in the progress box stops the sweep after the step being solved:
// the steps done are kept, in the chart window and in the report.
TEST_F(SweepWindowTest, CancelKeepsTheStepsDone)
{
    ASSERT_TRUE(w().DOOPENFILE(data(QStringLiteral("BROYLER.ZVF"))));
    scriptDialog(QStringLiteral("MISIR fiyatı"), {{"8", "14", "200"}});
    int seenAt = -1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QProgressDialog* p : w().findChildren<QProgressDialog*>())
            if (p->isVisible() && p->value() >= 5 && seenAt < 0) {
                seenAt = p->value();
                EXPECT_TRUE(p->labelText().startsWith(QStringLiteral("Tarama: adım "))) << p->labelText().toStdString();
                p->cancel();
            }
    });
    poll.start(0);
    item()->trigger();
    poll.stop();
    ASSERT_GE(seenAt, 5);
    SweepWindow* s = sweepWindow();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->result().cancelled);
    const size_t done = s->result().steps.size();
    EXPECT_GE(done, static_cast<size_t>(seenAt));
    EXPECT_LT(done, 201u);
    for (const SweepStep& step : s->result().steps)
        EXPECT_TRUE(step.optimum);
    EXPECT_TRUE(port_.log.contains(QStringLiteral("status: Tarama yarıda kesildi: %1 adım çözüldü.").arg(done)));
    const QByteArray text = bytes(data(QStringLiteral("BROYLER_TARAMA.TXT")));
    EXPECT_TRUE(text.contains(cp1254::encode(QStringLiteral("Tarama yarıda kesildi: %1 adım çözüldü.").arg(done))))
        << text.toStdString();
}

}  // namespace
}  // namespace zeva::test
