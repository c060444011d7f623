#include "core/csvfile.h"

#include "platform/tolerance.h"

#include <QLocale>

#include <cmath>

namespace zeva {

QString CsvWriter::number(double v) const
{
    if (!std::isfinite(v))
        return QString();
    if (tol::isZero(v))
        return QStringLiteral("0");
    QString text = QString::number(v, 'g', QLocale::FloatingPointShortest);
    if (form_ == CsvForm::Turkish)
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

QString CsvWriter::cell(const QString& text) const
{
    if (!text.contains(separator()) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void CsvWriter::addRow(const QStringList& cells)
{
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            text_ += separator();
        text_ += cell(cells.at(i));
    }
    text_ += QStringLiteral("\r\n");
}

QByteArray CsvWriter::bytes() const
{
    const QByteArray utf8 = text_.toUtf8();
    return form_ == CsvForm::Turkish ? QByteArray("\xEF\xBB\xBF") + utf8 : utf8;
}

}  // namespace zeva
