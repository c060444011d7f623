#pragma once
// A text of any length in a fixed-width report of the library: cut into
// lines at blanks (a word longer than a line at the line's end), the first
// line behind `lead`, the others indented as far, each paragraph of the text
// (its line feeds) on lines of its own, so that nothing of it is cut off.

#include "core/reporttext.h"

#include <QString>
#include <QStringList>

#include <algorithm>

namespace zeva {

inline void addLibraryReportLines(report::ReportText& t, const QString& lead, const QString& text)
{
    const qsizetype room = std::max<qsizetype>(20, report::kLineWidth - lead.size());
    const QString indent(lead.size(), QLatin1Char(' '));
    bool first = true;
    auto put = [&](const QString& line) {
        t.add((first ? lead : indent) + line);
        first = false;
    };
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        for (QString word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (!line.isEmpty() && line.size() + 1 + word.size() > room) {
                put(line);
                line.clear();
            }
            while (word.size() > room) {
                if (!line.isEmpty()) {
                    put(line);
                    line.clear();
                }
                put(word.left(room));
                word = word.mid(room);
            }
            line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
        if (!line.isEmpty() || first)
            put(line);
    }
}

}  // namespace zeva
