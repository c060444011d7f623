#pragma once
// The windows of a price or limit sweep (core/sweep.h):
//   - SweepDialog ("Fiyat / Limit Taraması"): what to sweep (a feed's price or
//     a limit in force), from, to and the number of steps;
//   - SweepWindow: the chart of the steps, the cost of the mix and the share
//     of every feed that enters at some step over the swept value, the steps
//     where the formula changes marked, the steps without optimum marked on
//     the value axis; saved as PNG, SVG or PDF and printed.

#include "core/ui/chartfile.h"
#include "core/sweep.h"
#include "platform/ui/dialogtemplate.h"

#include <QWidget>

#include <functional>

class QChart;
class QChartView;
class QKeyEvent;
class QLabel;
class QPainter;
class QPrinter;
class QPushButton;

namespace zeva {

class UserPort;
class VQCOMBOBOX;
class VQSLE;

extern const DialogTemplate kTaramaTemplate;

class SweepDialog : public TemplateDialog {
    Q_OBJECT
public:
    // `targets` as sweepTargets() gives them; `warn` shows a refusal of the
    // values typed (the dialog then stays open).
    SweepDialog(QWidget* owner, const QList<SweepTarget>& targets, std::function<void(const QString&)> warn);

    VQCOMBOBOX* CBHEDEF = nullptr;
    VQSLE* BASLANGIC = nullptr;
    VQSLE* BITIS = nullptr;
    VQSLE* ADIMSAYISI = nullptr;
    QPushButton* pbTamam = nullptr;
    QPushButton* pbIptal = nullptr;

    // After OK: what to sweep.
    const SweepTarget& target() const { return target_; }
    double from() const { return from_; }
    double to() const { return to_; }
    int steps() const { return steps_; }

public slots:
    void PBTAMAM();
    // The values offered for the target chosen: half and one and a half
    // times its present value (0 to 1 when it has none), 20 steps.
    void TARGETCHANGE();

private:
    QList<SweepTarget> targets_;
    std::function<void(const QString&)> warn_;
    SweepTarget target_;
    double from_ = 0.0, to_ = 0.0;
    int steps_ = 0;
};

// How the window prints (core/ui/chartfile.h).
using SweepPrinting = ChartPrinting;

// The topic the chart window's help key (F2) asks for.
inline const QString kSweepHelpTopic = QStringLiteral("Fiyat / Limit Taraması");

class SweepWindow : public QWidget {
    Q_OBJECT
public:
    SweepWindow(SweepResult result, UserPort& port, SweepPrinting printing, QWidget* parent = nullptr);
    ~SweepWindow() override;

    const SweepResult& result() const { return result_; }
    QChart* chart() const { return chart_; }
    QChartView* chartView() const { return view_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* printButton() const { return print_; }
    QPushButton* closeButton() const { return close_; }
    // "&Tabloyu Kaydet...": shown when a saver is installed.
    QPushButton* tableButton() const { return table_; }
    UserPort& port() const { return port_; }

    // What saves the table of steps as a spreadsheet file (the spreadsheet
    // exchange); installed once at start-up, before any window opens.
    using TableSaver = std::function<void(SweepWindow& window)>;
    static void setTableSaver(TableSaver saver);

    // Writes the chart to `file` as its extension says (.png, .svg, .pdf;
    // any other: PNG), through a temporary file. FALSE, and the old file
    // kept, when it cannot be written.
    bool saveChart(const QString& file);

public slots:
    // "Grafiği Kaydet...": the save dialog of the user port, then the file.
    void SAVECHART();
    // "Yazdır...": the print dialog, then the chart on one page.
    void PRINTCHART();
    // "Tabloyu Kaydet...": the installed saver.
    void SAVETABLE();

signals:
    // F2 while the window has the focus: the manual's page on the sweep
    // (kSweepHelpTopic). The window has no menu of its own, so the key is
    // taken here before the frame's menu would take it for its contents.
    void helpRequested(const QString& topic);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildChart();
    void render(QPainter& painter, const QRectF& target);

    SweepResult result_;
    UserPort& port_;
    SweepPrinting printing_;
    QChart* chart_ = nullptr;
    QChartView* view_ = nullptr;
    QLabel* summary_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* table_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* close_ = nullptr;
};

// The caption of a sweep window: "Tarama - " and what was swept.
QString sweepWindowCaption(const SweepResult& r);

}  // namespace zeva
