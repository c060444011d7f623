// The files of a plan over periods: the plan's DONEM field (only in a plan
// that has periods), the store (.ZDP) and the period prices (.ZDF), written
// as dBASE tables in Windows-1254 that an independent reader (python3-dbfread)
// reads back as written, read again here; a plan without periods keeps the
// fields it always had.

#include "planning/plan.h"

#include "core/problemtestutil.h"
#include "support/qstringprint.h"
#include "support/tempdir.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace zeva;
using namespace zeva::planning;
using namespace zeva::test;

namespace {

// Each record with its fields' names, as dbfread reads them.
QJsonArray periodFileRecords(const QString& path)
{
    QString error;
    const QJsonDocument doc = runPython(QStringLiteral("import json, sys, dbfread\n"
                                                       "t = dbfread.DBF(sys.argv[1], encoding='cp1254')\n"
                                                       "print(json.dumps({'fields': t.field_names, "
                                                       "'records': [dict(r) for r in t]}))\n"),
                                        {path}, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    const QJsonObject o = doc.object();
    QJsonArray out;
    for (const QJsonValue& r : o[QStringLiteral("records")].toArray()) {
        QJsonObject rec = r.toObject();
        rec[QStringLiteral("_fields")] = o[QStringLiteral("fields")];
        out.append(rec);
    }
    return out;
}

TEST(PeriodFiles, IndependentReaderReadsTheStoreThePricesAndThePeriods)
{
    TempDir tmp;
    QList<PlanLine> lines = {{QStringLiteral("BROYLER.ZVF"), 1000.0, {}}, {QStringLiteral("YUMURTA.ZVF"), 2000.0, 500.0}};
    lines[0].period = 1;
    lines[1].period = 13;
    const QList<StoreLine> store = {{QStringLiteral("Mısır"), 8000.5, 40000.0, 0.03},
                                    {QStringLiteral("Soya küspesi"), 0.0, {}, 0.0}};
    const QList<PeriodPrice> prices = {{QStringLiteral("Mısır"), 1, 10.5}, {QStringLiteral("Mısır"), 13, 11.875}};
    QString error;
    ASSERT_TRUE(writePlanFile(tmp.file(QStringLiteral("P.ZPL")), lines, &error)) << error.toStdString();
    ASSERT_TRUE(writeStoreFile(tmp.file(QStringLiteral("P.ZDP")), store, &error)) << error.toStdString();
    ASSERT_TRUE(writePeriodPriceFile(tmp.file(QStringLiteral("P.ZDF")), prices, &error)) << error.toStdString();

    const QJsonArray plan = periodFileRecords(tmp.file(QStringLiteral("P.ZPL")));
    ASSERT_EQ(plan.size(), 2);
    EXPECT_EQ(plan[1].toObject()["DONEM"].toInt(), 13);
    const QJsonArray st = periodFileRecords(tmp.file(QStringLiteral("P.ZDP")));
    ASSERT_EQ(st.size(), 2);
    EXPECT_EQ(st[0].toObject()["ADI"].toString(), QStringLiteral("Mısır"));
    EXPECT_DOUBLE_EQ(st[0].toObject()["ACILIS"].toDouble(), 8000.5);
    EXPECT_DOUBLE_EQ(st[0].toObject()["KAPASITE"].toDouble(), 40000.0);
    EXPECT_DOUBLE_EQ(st[0].toObject()["TUTMA"].toDouble(), 0.03);
    EXPECT_TRUE(st[1].toObject()["KAPASITE"].isNull());
    const QJsonArray pr = periodFileRecords(tmp.file(QStringLiteral("P.ZDF")));
    ASSERT_EQ(pr.size(), 2);
    EXPECT_EQ(pr[1].toObject()["DONEM"].toInt(), 13);
    EXPECT_DOUBLE_EQ(pr[1].toObject()["FIYAT"].toDouble(), 11.875);

    // And back here, whole.
    QList<PlanLine> lines2;
    QList<StoreLine> store2;
    QList<PeriodPrice> prices2;
    ASSERT_TRUE(readPlanFile(tmp.file(QStringLiteral("P.ZPL")), &lines2, &error)) << error.toStdString();
    ASSERT_TRUE(readStoreFile(tmp.file(QStringLiteral("P.ZDP")), &store2, &error)) << error.toStdString();
    ASSERT_TRUE(readPeriodPriceFile(tmp.file(QStringLiteral("P.ZDF")), &prices2, &error)) << error.toStdString();
    ASSERT_EQ(lines2.size(), 2);
    EXPECT_EQ(lines2[0].period, 1);
    EXPECT_EQ(lines2[1].period, 13);
    ASSERT_EQ(store2.size(), 2);
    EXPECT_EQ(store2[0].name, QStringLiteral("Mısır"));
    EXPECT_DOUBLE_EQ(store2[0].opening, 8000.5);
    EXPECT_FALSE(store2[1].capacity.has_value());
    ASSERT_EQ(prices2.size(), 2);
    EXPECT_EQ(prices2[1].period, 13);
    EXPECT_DOUBLE_EQ(prices2[1].price, 11.875);

    // A plan without periods: the three fields it always had.
    for (PlanLine& l : lines)
        l.period = 0;
    ASSERT_TRUE(writePlanFile(tmp.file(QStringLiteral("Q.ZPL")), lines, &error)) << error.toStdString();
    const QJsonArray plain = periodFileRecords(tmp.file(QStringLiteral("Q.ZPL")));
    ASSERT_EQ(plain.size(), 2);
    EXPECT_EQ(plain[0].toObject()["_fields"].toArray().size(), 3);
}

}  // namespace
