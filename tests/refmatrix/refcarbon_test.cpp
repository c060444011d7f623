// The carbon footprint factors shipped with the sample tables, read on their
// own against data/README.md and the manual's page of sources: every shipped
// value has a source and a year in both, a value given per kg of dry matter is
// that value times the feed's KMO in the shipped table, and the installed
// companions hold exactly the listed values, with LUC not known.
#include "core/carbon.h"
#include "platform/runtime.h"
#include "support/sampledata.h"
#include "support/tempdir.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace zeva;

QString sourceText(const QString& relative)
{
    QFile f(QStringLiteral(ZEVA_SOURCE_DIR "/") + relative);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

struct ListedFactor {
    QStringList tables;
    double factor = 0.0;
    double value = 0.0;
    QString basis, source, year;
};

// The table under "## Carbon footprint factors of the shipped feeds".
QHash<QString, ListedFactor> readmeTable()
{
    QHash<QString, ListedFactor> out;
    bool inSection = false;
    for (const QString& l : sourceText(QStringLiteral("data/README.md")).split(QLatin1Char('\n'))) {
        if (l.startsWith(QLatin1String("## ")))
            inSection = l == QLatin1String("## Carbon footprint factors of the shipped feeds");
        if (!inSection || !l.startsWith(QLatin1String("| ")) || l.startsWith(QLatin1String("| Feed")))
            continue;
        const QStringList c = l.split(QLatin1Char('|'));
        EXPECT_EQ(c.size(), 10) << l.toStdString();
        if (c.size() != 10)
            continue;
        ListedFactor f;
        for (const QString& t : c[2].split(QLatin1Char(',')))
            f.tables << t.trimmed();
        f.factor = c[3].trimmed().toDouble();
        f.value = c[4].trimmed().toDouble();
        f.basis = c[5].trimmed();
        f.source = c[6].trimmed();
        f.year = c[7].trimmed();
        out.insert(c[1].trimmed(), f);
    }
    return out;
}

// data/<TABLE>_KARBON.csv: "name;CO2e;LUC;source", decimal commas, a header.
QHash<QString, QStringList> shippedList(const QString& table)
{
    QHash<QString, QStringList> out;
    const QStringList lines = sourceText(QStringLiteral("data/") + table + QStringLiteral("_KARBON.csv")).split(QLatin1Char('\n'));
    for (int i = 1; i < lines.size(); ++i)
        if (!lines[i].trimmed().isEmpty()) {
            const QStringList c = lines[i].split(QLatin1Char(';'));
            EXPECT_EQ(c.size(), 4) << lines[i].toStdString();
            out.insert(c.value(0), c);
        }
    return out;
}

// The KMO of a feed in data/<TABLE>.csv.
double shippedKmo(const QString& table, const QString& feed)
{
    const QStringList lines = sourceText(QStringLiteral("data/") + table + QStringLiteral(".csv")).split(QLatin1Char('\n'));
    const int kmo = lines.first().split(QLatin1Char(',')).indexOf(QStringLiteral("KMO"));
    for (const QString& l : lines) {
        const QStringList c = l.split(QLatin1Char(','));
        if (c.first() == feed)
            return c.value(kmo).toDouble();
    }
    return std::nan("");
}

TEST(ShippedCarbonFactors, EveryValueSourcedInTheReadmeAndTheManual)
{
    const QHash<QString, ListedFactor> listed = readmeTable();
    ASSERT_FALSE(listed.isEmpty());
    const QString manual = sourceText(QStringLiteral("help/manual/karbon-faktorleri.html"));
    ASSERT_FALSE(manual.isEmpty());
    int lines = 0;
    for (const QString& table : {QStringLiteral("MATNRC"), QStringLiteral("MATKUMAD")}) {
        const QHash<QString, QStringList> shipped = shippedList(table);
        ASSERT_FALSE(shipped.isEmpty()) << table.toStdString();
        for (auto it = shipped.cbegin(); it != shipped.cend(); ++it) {
            SCOPED_TRACE((table + QLatin1Char(' ') + it.key()).toStdString());
            ++lines;
            ASSERT_TRUE(listed.contains(it.key())) << "a shipped value the README does not list";
            const ListedFactor& f = listed[it.key()];
            EXPECT_TRUE(f.tables.contains(table));
            const double factor = QString(it.value()[1]).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
            EXPECT_EQ(factor, f.factor);
            EXPECT_TRUE(it.value()[2].isEmpty()) << "no source gives a LUC share";
            EXPECT_TRUE(it.value()[3].contains(f.year)) << "the KAYNAK cell names the year";
            EXPECT_FALSE(f.source.isEmpty());
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^(19|20)\\d\\d$")).match(f.year).hasMatch());
            if (f.basis == QLatin1String("KM"))
                EXPECT_NEAR(f.factor, std::round(f.value * shippedKmo(table, it.key()) / 100.0 * 10.0) / 1e4, 1e-12);
            else
                EXPECT_NEAR(f.factor, f.value / 1000.0, 1e-12);
            // The manual's row: the feed, its factor and year.
            const QRegularExpression row(QStringLiteral("<tr><td>%1</td>.*<td>%2</td>.*<td>%3</td>")
                                             .arg(QRegularExpression::escape(it.key()),
                                                  QString::number(f.factor, 'f', 4), f.year));
            EXPECT_TRUE(row.match(manual).hasMatch()) << "not in the manual's table";
        }
    }
    int listedLines = 0;
    for (const ListedFactor& f : listed)
        listedLines += f.tables.size();
    EXPECT_EQ(lines, listedLines) << "every README row is shipped in each table it names";
}

TEST(ShippedCarbonFactors, InstalledBesideTheirTables)
{
    test::TempDir dir;
    ASSERT_EQ(test::installSampleData(dir.path()), QString());
    const QHash<QString, ListedFactor> listed = readmeTable();
    for (const QString& table : {QStringLiteral("MATNRC"), QStringLiteral("MATKUMAD")}) {
        SCOPED_TRACE(table.toStdString());
        const QString path = findExistingPath(dir.file(table + QStringLiteral("_KARBON.DBF")));
        ASSERT_FALSE(path.isEmpty());
        QList<CarbonFactor> read;
        QString error;
        ASSERT_TRUE(readCarbonTable(path, &read, &error)) << error.toStdString();
        EXPECT_EQ(read.size(), shippedList(table).size());
        for (const CarbonFactor& f : read) {
            SCOPED_TRACE(f.feed.toStdString());
            ASSERT_TRUE(listed.contains(f.feed));
            EXPECT_DOUBLE_EQ(f.co2e, listed[f.feed].factor);
            EXPECT_FALSE(f.lucKnown);
            EXPECT_TRUE(f.source.contains(listed[f.feed].year));
        }
    }
}

}  // namespace
