#pragma once
// The window of the cost against footprint curve (core/footprintcurve.h):
// the chart of the least cost over the footprint with its change points
// marked, the table of the change points (footprint, cost, the slope of the
// stretch that follows), and the formula of the point chosen in the table or
// of any footprint typed between the ends. The chart is saved as PNG, SVG or
// PDF and printed (core/ui/chartfile.h); the table saved as a spreadsheet
// file by the installed saver.

#include "core/footprintcurve.h"
#include "core/ui/chartfile.h"

#include <QWidget>

#include <functional>

class QChart;
class QChartView;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QTableWidget;

namespace zeva {

class UserPort;

// The topic the window's help key (F2) asks for.
inline const QString kFootprintCurveHelpTopic = QStringLiteral("Maliyet - Ayak İzi Eğrisi");

class FootprintCurveWindow : public QWidget {
    Q_OBJECT
public:
    FootprintCurveWindow(FootprintCurve curve, UserPort& port, ChartPrinting printing, QWidget* parent = nullptr);
    ~FootprintCurveWindow() override;

    const FootprintCurve& curve() const { return curve_; }
    UserPort& port() const { return port_; }
    QChart* chart() const { return chart_; }
    QTableWidget* pointTable() const { return points_; }
    QTableWidget* formulaTable() const { return formula_; }
    QLabel* formulaTitle() const { return formulaTitle_; }
    QLineEdit* footprintEdit() const { return at_; }
    QPushButton* showButton() const { return show_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* tableButton() const { return table_; }
    QPushButton* printButton() const { return print_; }
    QPushButton* closeButton() const { return close_; }

    // What saves the table of points as a spreadsheet file (the spreadsheet
    // exchange); installed once at start-up, before any window opens.
    using TableSaver = std::function<void(FootprintCurveWindow& window)>;
    static void setTableSaver(TableSaver saver);

    // Writes the chart to `file` (.png, .svg, .pdf) through the output guard;
    // FALSE, and the old file kept, when it cannot be written.
    bool saveChart(const QString& file);

public slots:
    // The formula of point `row` of the table.
    void SHOWPOINT(int row);
    // "Formülü &Göster": the formula at the footprint typed; a value that is
    // no number or lies outside the ends is told and changes nothing.
    void SHOWTYPED();
    void SAVECHART();
    void SAVETABLE();
    void PRINTCHART();

signals:
    void helpRequested(const QString& topic);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildChart();
    void fillPoints();
    void showFormula(const CurvePoint& p, const QString& title);
    void render(QPainter& painter, const QRectF& target);

    FootprintCurve curve_;
    UserPort& port_;
    ChartPrinting printing_;
    QLabel* summary_ = nullptr;
    QChart* chart_ = nullptr;
    QChartView* view_ = nullptr;
    QTableWidget* points_ = nullptr;
    QLabel* formulaTitle_ = nullptr;
    QTableWidget* formula_ = nullptr;
    QLineEdit* at_ = nullptr;
    QPushButton* show_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* table_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* close_ = nullptr;
};

// "Maliyet - Ayak İzi Eğrisi" (a ration's and a compound feed's alike).
QString footprintCurveCaption(const FootprintCurve& c);

}  // namespace zeva
