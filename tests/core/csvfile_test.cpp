// The CSV writer: numbers unrounded and read back exactly, the solver's
// zeros written 0, cells quoted at the form's separator, and the Turkish
// form as a spreadsheet in a Turkish locale opens it.
#include "core/csvfile.h"

#include "support/qstringprint.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zeva;

TEST(CsvWriterTest, NumbersUnroundedZerosAsZero)
{
    const CsvWriter plain;
    const CsvWriter turkish(CsvForm::Turkish);
    const struct {
        double v;
        const char* plain;
        const char* turkish;
    } cases[] = {
        {-1.1e-16, "0", "0"},
        {4e-8, "0", "0"},
        {-0.0, "0", "0"},
        {12.75, "12.75", "12,75"},
        {-11.0289010853, "-11.0289010853", "-11,0289010853"},
        {1234567.5, "1234567.5", "1234567,5"},
        {3, "3", "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(plain.number(c.v), QLatin1String(c.plain));
        EXPECT_EQ(turkish.number(c.v), QString::fromUtf8(c.turkish));
    }
    // Every double reads back as itself (a share of 0.001647... keeps all
    // its digits).
    for (double v : {0.0016470123456789, 1.0 / 3.0, 0.606310222155001, 2.5e-5, 98765.4321}) {
        bool ok = false;
        EXPECT_EQ(plain.number(v).toDouble(&ok), v);
        EXPECT_TRUE(ok);
        EXPECT_EQ(QString(turkish.number(v)).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(), v);
    }
    EXPECT_EQ(plain.number(std::optional<double>()), QString());
}

TEST(CsvWriterTest, FormsQuoteAtTheirSeparator)
{
    CsvWriter plain;
    plain.addRow({QStringLiteral("SOYA \"48\", KÜS"), QStringLiteral("a;b"), plain.number(1.5)});
    EXPECT_EQ(plain.bytes(), QStringLiteral("\"SOYA \"\"48\"\", KÜS\",a;b,1.5\r\n").toUtf8());

    CsvWriter turkish(CsvForm::Turkish);
    turkish.addRow({QStringLiteral("MISIR, KIRMA"), QStringLiteral("a;b"), turkish.number(1.5)});
    turkish.addRow({QStringLiteral("İÇ YAĞ"), QString(), turkish.number(2)});
    EXPECT_EQ(turkish.bytes(),
              QByteArray("\xEF\xBB\xBF") + QStringLiteral("MISIR, KIRMA;\"a;b\";1,5\r\nİÇ YAĞ;;2\r\n").toUtf8());
}

// A cell that holds a line break (LF, CR or both) is quoted in either form,
// so that a reader takes it as one cell of one line.
TEST(CsvWriterTest, LineBreaksInACellAreQuoted)
{
    const struct {
        CsvForm form;
        const char* cell;
        const char* line;
    } cases[] = {
        {CsvForm::Plain, "SATIR 1\nSATIR 2", "\"SATIR 1\nSATIR 2\",1\r\n"},
        {CsvForm::Plain, "A\rB", "\"A\rB\",1\r\n"},
        {CsvForm::Plain, "A\r\nB", "\"A\r\nB\",1\r\n"},
        {CsvForm::Turkish, "SATIR 1\nSATIR 2", "\"SATIR 1\nSATIR 2\";1\r\n"},
        {CsvForm::Turkish, "A\rB", "\"A\rB\";1\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        CsvWriter csv(c.form);
        csv.addRow({QString::fromUtf8(c.cell), csv.number(1.0)});
        QByteArray want(c.line);
        if (c.form == CsvForm::Turkish)
            want.prepend("\xEF\xBB\xBF");
        EXPECT_EQ(csv.bytes(), want);
    }
}
