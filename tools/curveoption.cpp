#include "tools/curveoption.h"

#include "core/sweep.h"
#include "tools/outputwriter.h"

#include <cstdio>

namespace zeva {

bool takeCurveFile(CurveRequest& request, const char* option, const QString& file)
{
    if (request.asked() || file.isEmpty())
        return false;
    request.option = QString::fromLatin1(option);
    request.file = file;
    return true;
}

bool takeCurveSteps(CurveRequest& request, const QString& text)
{
    if (!request.stepsText.isEmpty() || text.isEmpty())
        return false;
    request.stepsText = text;
    return true;
}

std::optional<int> curveSteps(const CurveRequest& request)
{
    if (request.stepsText.isEmpty())
        return 20;
    bool ok = false;
    const int n = request.stepsText.trimmed().toInt(&ok);
    if (!ok || n < 1 || n > kMaxSweepSteps) {
        std::fprintf(stderr, "--curve-points: 1 ile %d arasında bir tam sayı olmalı.\n", kMaxSweepSteps);
        return std::nullopt;
    }
    return n;
}

int runCurveOption(const CurveRequest& request, int steps, const CurveMaker& make)
{
    QString why;
    const std::optional<CurveProblem> problem = make(&why);
    if (!problem) {
        std::fprintf(stderr, "%s\nHiçbir dosya yazılmadı.\n", qPrintable(why));
        return 1;
    }
    FootprintCurveOptions options;
    options.steps = steps;
    const FootprintCurve curve = runFootprintCurve(*problem, options);
    if (curve.points.empty()) {
        std::fprintf(stderr, "%s\nHiçbir dosya yazılmadı.\n", qPrintable(curve.refusal));
        return 1;
    }
    return writeToolTable(request.file, CsvForm::Turkish, QStringLiteral("Eğri"),
                          [&](CsvForm f) { return footprintCurveCsv(curve, f); })
               ? 0
               : 3;
}

}  // namespace zeva
