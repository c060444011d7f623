#pragma once
// The one CSV writer of the program's CSV files (the solution's feeds and
// limits, the sweep's steps, the relaxation, a plan's amounts, stock rows,
// purchase list and batch sheets). Two forms:
// - Plain, for scripts: cells separated by ",", numbers with a point;
// - Turkish, for a spreadsheet in a Turkish locale: cells separated by ";",
//   numbers with a decimal comma, a UTF-8 BOM so that the spreadsheet reads
//   the text as UTF-8.
// Both are UTF-8, end every line with CR LF, quote a cell that holds the
// separator, a quote or a line break ("" for a quote inside), and write
// numbers unrounded: the shortest text that reads back as the same double,
// with a value the solver's tolerance counts as zero written 0.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace zeva {

enum class CsvForm { Plain, Turkish };

class CsvWriter {
public:
    explicit CsvWriter(CsvForm form = CsvForm::Plain) : form_(form) {}

    // A number cell's text.
    QString number(double v) const;
    // An end of a range: empty when unbounded.
    QString number(const std::optional<double>& v) const { return v ? number(*v) : QString(); }

    // One line of text cells (quoted here where they need it).
    void addRow(const QStringList& cells);

    // The file's bytes.
    QByteArray bytes() const;

    QChar separator() const { return form_ == CsvForm::Turkish ? QLatin1Char(';') : QLatin1Char(','); }

private:
    QString cell(const QString& text) const;

    CsvForm form_;
    QString text_;
};

}  // namespace zeva
