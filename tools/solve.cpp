// zeva-solve FILE.ZVF [options]
// zeva-solve --version
//
// Solves a problem file without a display, as the solve command of the menu
// does: opens the file with the program's reader, runs the optimiser of the
// problem's type and answers its parameter dialog with the file's header
// values, or with the options given as if they were typed. The report goes
// beside the problem file, with the extension ".TXT". The problem file itself
// is not changed. The options are listed in the usage text below.
//
// A ratio naming a nutrient the problem lacks is named on standard error
// before the solve, which goes on without it. So is every feed of a price
// list (--prices) that the problem lacks, and standard error then ends with
// the list's summary line; a refused line of the list stops everything
// before anything is written.
//
// Exit status: 0 every file asked for was written; 1 the solve was refused
// (its text on standard error); 2 a usage or file error; 3 a file could not be
// written; 4 no optimum, so only the solution report was written (with or
// without the ranges and CSV options). An output that is an input or another
// output is a usage error, told before anything is written: every file a run
// writes passes the one output guard (platform/outputguard.h) and the one
// writer (tools/outputwriter.h).
//
// When SOURCE_DATE_EPOCH is set, the reports carry that time (seconds since
// 1970, UTC) instead of the current one, so that runs can be compared byte for
// byte.

#include "core/activeproblem.h"
#include "core/filecommands.h"
#include "core/helpers.h"
#include "core/optimizer.h"
#include "core/ranging.h"
#include "platform/outputguard.h"
#include "tools/balanceoption.h"
#include "tools/carbonoption.h"
#include "tools/consoleport.h"
#include "tools/curveoption.h"
#include "tools/methaneoption.h"
#include "tools/planfootprintoption.h"
#include "tools/planoption.h"
#include "tools/pricesoption.h"
#include "tools/savepricesoption.h"
#include "tools/outputwriter.h"
#include "tools/solveoutputs.h"
#include "tools/relaxoption.h"
#include "tools/safetyoption.h"
#include "tools/sweepoption.h"
#include "zeva/buildversion.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

using namespace zeva;

namespace {

constexpr int kWritten = 0;
constexpr int kRefused = 1;
constexpr int kUsage = 2;
constexpr int kNotWritten = 3;
constexpr int kNoOptimum = 4;

struct Options {
    QString file;
    std::optional<QString> amount, currency, weight;
    QString feedsCsv;
    QString limitsCsv;
    QString prices;
    PricesLayoutOptions pricesLayout;
    QString sweep;
    QString relaxCsv;
    QStringList relaxWeights;
    SafetyRequest safety;
    CarbonRequest carbon;
    CurveRequest curve;
    BalanceRequest balance;
    MethaneRequest methane;
    QString sweepOut;
    bool ranges = false;
    bool csvTr = false;
    bool savePrices = false;
};

// One command-line option: its name, the name of its value (none: a switch),
// what it does, and how it is taken. The value of an option that writes a
// file is named "FILE", and no other value is: the output guard's test takes
// the outputs from the usage text by that name (a list the run reads is
// "FILE.csv"). `take` answers false when the option was
// given twice or its value is unusable.
struct OptionEntry {
    const char* name;
    const char* value;
    const char* help;
    std::function<bool(Options&, const QString&)> take;
};

bool once(std::optional<QString>& slot, const QString& v)
{
    if (slot)
        return false;
    slot = v;
    return true;
}

bool onceText(QString& slot, const QString& v)
{
    if (!slot.isEmpty() || v.isEmpty())
        return false;
    slot = v;
    return true;
}

const QList<OptionEntry>& optionTable()
{
    static const QList<OptionEntry> table = {
        {"--amount", "TEXT", "karıştırıcı kapasitesi (karma yem) ya da hayvan sayısı (günlük rasyon)",
         [](Options& o, const QString& v) { return once(o.amount, v); }},
        {"--currency", "TEXT", "para birimi", [](Options& o, const QString& v) { return once(o.currency, v); }},
        {"--weight", "TEXT", "ağırlık birimi", [](Options& o, const QString& v) { return once(o.weight, v); }},
        {"--prices", "FILE.csv",
         "bu çözümün yem fiyatları FILE listesinden (\"yem adı;fiyat\" ya da \"yem adı,fiyat\" satırları, bir "
         "başlık satırı olabilir); problem dosyası değişmez",
         [](Options& o, const QString& v) { return onceText(o.prices, v); }},
        {"--sheet", "NAME", "--prices ile: çalışma kitabının okunacak sayfası (birden çok sayfası olan kitapta gerekir)",
         [](Options& o, const QString& v) { return onceText(o.pricesLayout.sheet, v); }},
        {"--header-row", "N", "--prices ile: listenin başlık satırının numarası (0: başlık yok)",
         [](Options& o, const QString& v) { return validHeaderRow(v) && onceText(o.pricesLayout.headerRow, v); }},
        {"--name-column", "C", "--prices ile: yem maddesi adlarının kolonu (C: kolon harfi ya da başlığı)",
         [](Options& o, const QString& v) { return onceText(o.pricesLayout.nameColumn, v); }},
        {"--price-column", "C", "--prices ile: fiyatların kolonu (C: kolon harfi ya da başlığı)",
         [](Options& o, const QString& v) { return onceText(o.pricesLayout.priceColumn, v); }},
        {"--supplier", "NAME", "--prices ile: listenin tedarikçisi (kayıtlı düzeni ve ad eşlemeleri kullanılır)",
         [](Options& o, const QString& v) { return onceText(o.pricesLayout.supplier, v); }},
        {"--ranges", nullptr, "aralık raporunu da yaz (problem dosyasının yanına, uzantısı .ARL)",
         [](Options& o, const QString&) {
             if (o.ranges)
                 return false;
             o.ranges = true;
             return true;
         }},
        {"--csv-tr", nullptr,
         "Türkçe yerel ayarlı bir hesap tablosu için CSV dosyaları: hücreler arasında ';', ondalık virgül, UTF-8 BOM",
         [](Options& o, const QString&) {
             if (o.csvTr)
                 return false;
             o.csvTr = true;
             return true;
         }},
        {"--save-prices", nullptr, "--prices ile: listenin fiyatlarını problem dosyasına yaz",
         [](Options& o, const QString&) { return !std::exchange(o.savePrices, true); }},
        {"--sweep", "WHAT", "raporlar yerine aşağıdaki tarama (--ranges ya da CSV seçenekleriyle birlikte olmaz)",
         [](Options& o, const QString& v) { return onceText(o.sweep, v); }},
        {"--sd", "FILE.csv", "aşağıdaki güvenli formül için standart sapmalar",
         [](Options& o, const QString& v) { return onceText(o.safety.sdFile, v); }},
        {"--probability", "P", "aşağıdaki güvenli formülü P olasılığıyla çöz",
         [](Options& o, const QString& v) { return onceText(o.safety.probability, v); }},
        {"--sweep-out", "FILE",
         "--sweep ile: adımlar standart çıktı yerine FILE dosyasına (FILE .xlsx ya da .ods adlıysa: çalışma "
         "kitabı, sayılar sayı olarak; değilse CSV)",
         [](Options& o, const QString& v) { return onceText(o.sweepOut, v); }},
        {"--feeds-csv", "FILE",
         "yem maddelerini CSV olarak yaz: ad, fiyat, formüldeki miktar (günlük rasyonda: hayvan başına kuru "
         "madde), en düşük fiyat, en yüksek fiyat (FILE .xlsx ya da .ods adlıysa: çalışma kitabı, sayılar sayı olarak)",
         [](Options& o, const QString& v) { return onceText(o.feedsCsv, v); }},
        {"--limits-csv", "FILE",
         "sınırlıkları CSV olarak yaz: ad, tür, sınır, ulaşılan değer, işaretli gölge fiyat, geçerli olduğu en "
         "düşük ve en yüksek sınır değeri (FILE .xlsx ya da .ods adlıysa: çalışma kitabı)",
         [](Options& o, const QString& v) { return onceText(o.limitsCsv, v); }},
        {"--relax-csv", "FILE", "optimum yoksa: sınırlıkların en küçük kaydırılması, aşağıda (FILE .xlsx ya da .ods adlıysa: çalışma kitabı)",
         [](Options& o, const QString& v) { return onceText(o.relaxCsv, v); }},
        {"--co2e", "FILE.csv", "yem maddelerinin karbon ayak izi faktörleri, aşağıda",
         [](Options& o, const QString& v) { return onceText(o.carbon.factorsFile, v); }},
        {"--co2e-max", "KG", "--co2e ile: karbon ayak izi sınırı, aşağıda",
         [](Options& o, const QString& v) { return onceText(o.carbon.capText, v); }},
        {"--footprint", "FILE", "--co2e ile: karbon ayak izi raporu (sabit genişlikli metin), aşağıda",
         [](Options& o, const QString& v) { return onceText(o.carbon.footprintFile, v); }},
        {"--footprint-curve", "FILE", "--co2e ile: maliyet - ayak izi eğrisi, aşağıda",
         [](Options& o, const QString& v) { return takeCurveFile(o.curve, "--footprint-curve", v); }},
        {"--methane-curve", "FILE", "günlük rasyonda maliyet - metan eğrisi, aşağıda",
         [](Options& o, const QString& v) { return takeCurveFile(o.curve, "--methane-curve", v); }},
        {"--curve-points", "N", "eğrinin adım sayısı, aşağıda",
         [](Options& o, const QString& v) { return takeCurveSteps(o.curve, v); }},
        {"--np-balance", nullptr, "--footprint raporuna azot ve fosfor dengesini ekle, aşağıda",
         [](Options& o, const QString&) { return !std::exchange(o.balance.section, true); }},
        {"--milk-yield", "KG", "sağmal ineğin günlük sütü (kg), azot ve fosfor dengesi için, aşağıda",
         [](Options& o, const QString& v) { return onceText(o.balance.milkYield, v); }},
        {"--milk-protein", "PCT", "sütün gerçek protein oranı (%), aşağıda",
         [](Options& o, const QString& v) { return onceText(o.balance.milkProtein, v); }},
        {"--n-excreted-max", "G", "hayvan başına günde atılan azot sınırı (g), aşağıda",
         [](Options& o, const QString& v) { return onceText(o.balance.nMax, v); }},
        {"--p-excreted-max", "G", "hayvan başına günde atılan fosfor sınırı (g), aşağıda",
         [](Options& o, const QString& v) { return onceText(o.balance.pMax, v); }},
        {"--methane-equation", "EQ", "metan denklemi: moraes (sağmal inek, varsayılan) ya da ipcc, aşağıda",
         [](Options& o, const QString& v) { return onceText(o.methane.equation, v); }},
        {"--body-weight", "KG", "moraes ile: ineğin canlı ağırlığı, kg",
         [](Options& o, const QString& v) { return onceText(o.methane.bodyWeight, v); }},
        {"--milk-fat", "PCT", "moraes ile: sütün yağ oranı, %",
         [](Options& o, const QString& v) { return onceText(o.methane.milkFat, v); }},
        {"--ym", "PCT", "ipcc ile: metan dönüşüm oranı Ym, % (varsayılan 6,5)",
         [](Options& o, const QString& v) { return onceText(o.methane.ym, v); }},
        {"--gwp", "N", "metanın kg CO2e karşılığı (varsayılan 27)",
         [](Options& o, const QString& v) { return onceText(o.methane.gwp, v); }},
        {"--methane-max", "MJ", "günlük rasyonda hayvan başına günde en çok MJ metan, aşağıda",
         [](Options& o, const QString& v) { return onceText(o.methane.max, v); }},
        {"--methane-cut", "PCT", "ya da en ucuz rasyonun metanından % azaltma, aşağıda",
         [](Options& o, const QString& v) { return onceText(o.methane.cut, v); }},
        {"--relax-weight", "LIMIT=W", "bir sınırlığın o kaydırmadaki ağırlığı, aşağıda",
         [](Options& o, const QString& v) { return takeRelaxWeight(o.relaxWeights, v); }},
    };
    return table;
}

// The maker of each curve's problem by the option that asks for it; with
// `check` only whether the run gave what it needs (the factors), the reason
// of a refusal on standard error. A curve of another row is one more line.
CurveMaker curveProblemFor(const QString& option, const CarbonOption& carbon, const MethaneOption& methane,
                           bool check)
{
    if (option == QLatin1String("--footprint-curve")) {
        if (check && !carbon.asked()) {
            std::fprintf(stderr, "--footprint-curve yem maddelerinin faktörlerini ister: --co2e FILE.csv.\n");
            return {};
        }
        return [&carbon](QString* why) { return carbonCurveProblem(G(), carbon.factors(), why); };
    }
    if (option == QLatin1String("--methane-curve")) {
        if (check && (carbon.asked() || methane.capAsked() || methane.gwpAsked())) {
            std::fprintf(stderr, "--methane-curve yalnızca --methane-equation, --body-weight, --milk-fat ve --ym "
                                 "ile verilir.\n");
            return {};
        }
        return [&methane](QString* why) { return methaneCurveProblem(G(), methane.inputs(), why); };
    }
    return {};
}

int usage()
{
    std::fprintf(stderr, "Kullanım: zeva-solve FILE.ZVF [seçenekler]\n"
                         "          zeva-solve --version   sürümü ve derlendiği git commit'ini yazar\n");
    for (const OptionEntry& s : optionTable()) {
        const QString head = QString::fromLatin1(s.name)
                             + (s.value ? QStringLiteral(" ") + QString::fromLatin1(s.value) : QString());
        std::fprintf(stderr, "  %-20s %s\n", qPrintable(head), s.help);
    }
    std::fprintf(stderr,
                 "CSV dosyaları UTF-8'dir, bir başlık satırıyla, hücreler arasında ',' ve ondalık noktayla (--csv-tr\n"
                 "ile: ';', ondalık virgül ve BOM), sayılar yuvarlanmadan; sınırsız bir uç boş hücredir.\n"
                 "Yukarıdaki ya da aşağıdaki bir seçeneğin FILE'ı çalışmanın yazdığı bir dosyadır; hiçbiri\n"
                 "çalışmanın okuduğu bir dosya (problem dosyası, bir liste, bir plan ve problem dosyaları),\n"
                 "yazdığı bir rapor ya da başka bir çıktı olamaz, bağlantılar ve harf büyüklüğü de sayılır:\n"
                 "böyle bir çalışma hiçbir şey yazılmadan reddedilir.\n"
                 "çıkış durumu: 0 yazıldı, 1 çözüm reddedildi, 2 kullanım ya da dosya hatası, 3 bir dosya\n"
                 "yazılamadı, 4 optimum yok, seçenekler ne olursa olsun (yalnızca çözüm raporu yazılır)\n");
    std::fprintf(stderr, "%s", kPricesLayoutUsage);
    std::fprintf(stderr, "%s", kSweepUsage);
    std::fprintf(stderr, "%s", kRelaxUsage);
    std::fprintf(stderr, "%s", kSafetyUsage);
    std::fprintf(stderr, "%s", kCarbonUsage);
    std::fprintf(stderr, "%s", kCurveUsage);
    std::fprintf(stderr, "%s", kBalanceUsage);
    std::fprintf(stderr, "%s", kMethaneUsage);
    std::fprintf(stderr, "%s", kPlanUsage);
    std::fprintf(stderr, "%s", kPlanFootprintUsage);
    return kUsage;
}

bool parse(const QStringList& args, Options* o)
{
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        const OptionEntry* entry = nullptr;
        for (const OptionEntry& s : optionTable())
            if (a == QLatin1String(s.name))
                entry = &s;
        if (entry) {
            QString value;
            if (entry->value) {
                if (i + 1 >= args.size())
                    return false;
                value = args.at(++i);
            }
            if (!entry->take(*o, value))
                return false;
        } else if (a.startsWith(QLatin1String("--")) || !o->file.isEmpty()) {
            return false;
        } else {
            o->file = a;
        }
    }
    return !o->file.isEmpty();
}

}  // namespace

int solveRun(const QCoreApplication& app)
{
    // --plan and its options: several problem files solved together.
    if (const int status = runPlanOption(app.arguments()); status >= 0)
        return status;
    Options opt;
    if (!parse(app.arguments(), &opt))
        return usage();
    // A sweep writes no report: it cannot be asked together with the reports.
    if (!opt.sweep.isEmpty() && (opt.ranges || !opt.feedsCsv.isEmpty() || !opt.limitsCsv.isEmpty()))
        return usage();
    // The safe formula writes its own report: not with a sweep or the ranges.
    if (opt.safety.asked() && (!opt.sweep.isEmpty() || opt.ranges))
        return usage();
    // The footprint goes with the ordinary solve: not with a sweep or the
    // safe formula.
    if ((opt.carbon.asked() || opt.balance.asked()) && (!opt.sweep.isEmpty() || opt.safety.asked()))
        return usage();
    if (opt.methane.asked() && (!opt.sweep.isEmpty() || opt.safety.asked()))
        return usage();
    opt.carbon.otherSections = opt.balance.asked() || opt.methane.asked();
    CarbonOption carbon(opt.carbon);
    if (!carbon.usable())
        return usage();
    BalanceOption balance(opt.balance);
    if (!balance.usable(!opt.carbon.footprintFile.isEmpty()))
        return usage();
    MethaneOption methane(opt.methane);
    const bool methaneCurve = opt.curve.option == QLatin1String("--methane-curve");
    if (!methane.usable(!opt.carbon.footprintFile.isEmpty() || methaneCurve))
        return usage();
    // A curve replaces the reports: alone with its factors, no cap, no other
    // output.
    if (!opt.curve.stepsText.isEmpty() && !opt.curve.asked())
        return usage();
    if (opt.curve.asked()
        && (!opt.sweep.isEmpty() || opt.safety.asked() || opt.ranges || !opt.feedsCsv.isEmpty()
            || !opt.limitsCsv.isEmpty() || !opt.relaxCsv.isEmpty() || !opt.carbon.capText.isEmpty()
            || !opt.carbon.footprintFile.isEmpty() || opt.balance.asked() || (opt.methane.asked() && !methaneCurve)
            || !curveProblemFor(opt.curve.option, carbon, methane, true)))
        return usage();
    std::optional<int> curveStepCount;
    if (opt.curve.asked() && !(curveStepCount = curveSteps(opt.curve)))
        return usage();
    // --sweep-out names the file of a sweep's steps.
    if (!opt.sweepOut.isEmpty() && opt.sweep.isEmpty())
        return usage();
    // --save-prices writes the prices of --prices into the problem file.
    if (opt.savePrices && opt.prices.isEmpty())
        return usage();
    // The list's layout options go with --prices.
    if (opt.prices.isEmpty()
        && (opt.pricesLayout.any() || !opt.pricesLayout.sheet.isEmpty() || !opt.pricesLayout.supplier.isEmpty()))
        return usage();

    ConsolePort port;
    port.amount = opt.amount;
    port.currency = opt.currency;
    port.weight = opt.weight;

    // The price list is read whole before anything else: a bad line stops
    // the run with nothing written.
    opt.pricesLayout.problem = opt.file;
    PricesOption prices(opt.prices, opt.pricesLayout);
    if (prices.given() && !prices.read())
        return kUsage;

    const QString file = opt.file;
    if (!FileCommands(port).DOOPENFILE(QFileInfo(file).absoluteFilePath()))
        return kUsage;  // the reader's message is on standard error

    // No output may be an input or another output: refused before anything
    // is written (the prices saved into the problem file included).
    {
        const QString base = PROBFILEBASE();
        QList<RunFile> inputs{{QStringLiteral("problem dosyası"), QFileInfo(file).absoluteFilePath()}};
        if (prices.given())
            inputs.append({QStringLiteral("--prices"), opt.prices});
        if (!opt.safety.sdFile.isEmpty())
            inputs.append({QStringLiteral("--sd"), opt.safety.sdFile});
        if (!opt.carbon.factorsFile.isEmpty())
            inputs.append({QStringLiteral("--co2e"), opt.carbon.factorsFile});
        else if (opt.carbon.asked())
            inputs.append({QStringLiteral("karbon ayak izi faktörleri"), problemFactorsFile()});
        QList<RunFile> outputs;
        if (opt.curve.asked()) {
            outputs.append({opt.curve.option, opt.curve.file});
        } else if (!opt.sweep.isEmpty()) {
            if (!opt.sweepOut.isEmpty())
                outputs.append({QStringLiteral("--sweep-out"), opt.sweepOut});
        } else {
            outputs.append({QStringLiteral("çözüm raporu"), base + QStringLiteral(".TXT")});
            if (opt.safety.asked())
                outputs.append({QStringLiteral("güvenli formül raporu"), base + QStringLiteral("_GUVENLI.TXT")});
            if (opt.ranges)
                outputs.append({QStringLiteral("aralık raporu"), rangesReportFile()});
            if (!opt.feedsCsv.isEmpty())
                outputs.append({QStringLiteral("--feeds-csv"), opt.feedsCsv});
            if (!opt.limitsCsv.isEmpty())
                outputs.append({QStringLiteral("--limits-csv"), opt.limitsCsv});
            if (!opt.relaxCsv.isEmpty())
                outputs.append({QStringLiteral("--relax-csv"), opt.relaxCsv});
            if (!opt.carbon.footprintFile.isEmpty())
                outputs.append({QStringLiteral("--footprint"), opt.carbon.footprintFile});
        }
        if (const QString why = sameFileRefusal(inputs, outputs); !why.isEmpty()) {
            std::fprintf(stderr, "%s Hiçbir dosya yazılmadı.\n", qPrintable(why));
            return kUsage;
        }
        if (OutputGuard* run = OutputGuard::current())
            run->inputs(inputs).outputs(outputs);
    }

    if (prices.given() && !prices.apply())
        return kUsage;
    // The factors and the cap are read and checked before anything is written.
    if (!carbon.read(G()) || !balance.read(G()))
        return kUsage;
    if (!methane.read(G()))
        return kUsage;
    if (opt.savePrices && !savePricesIntoProblem(port))
        return kNotWritten;
    // A curve: its table instead of the reports.
    if (opt.curve.asked())
        return runCurveOption(opt.curve, *curveStepCount, curveProblemFor(opt.curve.option, carbon, methane, false));
    // --sweep: the steps as CSV on standard output instead of the reports.
    if (!opt.sweep.isEmpty())
        return runSweepOption(opt.sweep, opt.csvTr ? CsvForm::Turkish : CsvForm::Plain, opt.sweepOut);

    // --sd / --probability: the safe formula and its report instead.
    if (opt.safety.asked()) {
        opt.safety.feedsCsv = opt.feedsCsv;
        opt.safety.limitsCsv = opt.limitsCsv;
        opt.safety.csvForm = opt.csvTr ? CsvForm::Turkish : CsvForm::Plain;
        return runSafetyOption(opt.safety);
    }

    OptimizerOptions options;
    const QByteArray epoch = qgetenv("SOURCE_DATE_EPOCH");
    if (!epoch.isEmpty()) {
        bool ok = false;
        const qint64 seconds = epoch.toLongLong(&ok);
        if (!ok) {
            std::fprintf(stderr, "SOURCE_DATE_EPOCH: not a number\n");
            return kUsage;
        }
        options.clock = [seconds] { return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC); };
    }

    ActiveProblem& p = G();
    const QString type = p.APARAMS.value(PRM_TYPE);
    p.CREPORTFILE.clear();

    // After the solution report: the ranges report and the CSV files.
    const bool extras = opt.ranges || !opt.feedsCsv.isEmpty() || !opt.limitsCsv.isEmpty();
    const CsvForm csvForm = opt.csvTr ? CsvForm::Turkish : CsvForm::Plain;
    bool solutionWritten = false;
    bool extrasWritten = true;
    bool optimum = false;
    options.reportStep = [&](Optimizer& o) {
        const bool answer = o.SONUCDOSYA();
        solutionWritten = !p.CREPORTFILE.isEmpty();
        optimum = o.optimumFound;
        carbon.observe(o);
        balance.observe(o);
        methane.observe(o);
        if (!extras || !optimum)
            return answer;
        const Ranges r = computeRanges(o);
        if (!r.valid) {
            std::fprintf(stderr, "%s\n", qPrintable(ranges_text::kNoRanges));
            optimum = false;
            return answer;
        }
        if (opt.ranges)
            extrasWritten = writeRangesReport(o, r, port) && extrasWritten;
        if (!opt.feedsCsv.isEmpty())
            extrasWritten = writeToolTable(opt.feedsCsv, csvForm, QStringLiteral("Yemler"),
                                           [&](CsvForm f) { return feedsCsv(r, f); })
                            && extrasWritten;
        if (!opt.limitsCsv.isEmpty())
            extrasWritten = writeToolTable(opt.limitsCsv, csvForm, QStringLiteral("Sınırlar"),
                                           [&](CsvForm f) { return limitsCsv(r, f); })
                            && extrasWritten;
        return answer;
    };

    std::unique_ptr<Optimizer> solver;
    if (type == QLatin1String("K") || type == QLatin1String("G"))
        warnUnusedRatios(port, p);  // on standard error; the solve goes on
    // With a carbon cap: the problem with the cap's row.
    // With caps on the nitrogen and phosphorus excreted: their rows too.
    const ActiveProblem& balanced = balance.problemToSolve(carbon.problemToSolve(p));
    // With a methane cap: that problem with the cap's row too.
    const ActiveProblem& solved = type == QLatin1String("G") ? methane.problemToSolve(balanced) : balanced;
    if (type == QLatin1String("K"))
        solver = std::make_unique<KY_OPTIMIZER>(port, solved, options);
    else if (type == QLatin1String("G"))
        solver = std::make_unique<GR_OPTIMIZER>(port, solved, options);
    else {
        std::fprintf(stderr, "%s: problem type \"%s\" is neither K nor G\n", qPrintable(file), qPrintable(type));
        return kUsage;
    }
    const bool refused = solver->stopReason == StopReason::NotRun;
    solver->DESTROY_OLDS();
    if (refused)
        return kRefused;
    // --relax-csv: with no optimum, the smallest move of the limits.
    if (!opt.relaxCsv.isEmpty() && !optimum && solutionWritten)
        return writeRelaxOutputs(opt.relaxCsv, opt.relaxWeights, opt.feedsCsv, csvForm) ? kNoOptimum : kNotWritten;
    if (optimum) {
        // The footprint report: the carbon footprint, then the methane and the
        // nitrogen and phosphorus balance when asked; without --co2e the first
        // of them opens the report.
        const QString shown = QFileInfo(file).fileName();
        std::function<void(report::ReportText&, const QDateTime&)> more;
        if (balance.asked() || methane.asked())
            more = [&](report::ReportText& t, const QDateTime& when) {
                if (methane.observed()) {
                    if (t.lines().isEmpty()) {
                        t = methane.report(shown, when);
                    } else {
                        t.blank();
                        methane.appendSection(t);
                    }
                }
                balance.appendSection(t, shown, when);
            };
        extrasWritten = carbon.write(shown, more) && extrasWritten;
    }
    if (!solutionWritten || !extrasWritten)
        return kNotWritten;
    // Each cap no formula can meet, with the least possible (the methane's
    // under the other caps: when they leave a formula, the methane cap is the
    // one it cannot meet).
    if (!optimum && (carbon.capped() || balance.capped() || methane.capped())) {
        QStringList why{methane.unmetCapText(balanced), balance.unmetCapText(p), carbon.unmetCapText(p)};
        why.removeAll(QString());
        if (!why.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(why.join(QLatin1Char('\n'))));
            return kNoOptimum;
        }
    }
    if (!optimum) {
        QString text = extras ? ranges_text::kNoOptimum : QStringLiteral("Optimum çözüm bulunamadı.");
        std::fprintf(stderr, "%s\n", qPrintable(text.replace(QLatin1Char('\n'), QLatin1Char(' '))));
        return kNoOptimum;
    }
    return kWritten;
}

// Every file of a run goes through one output guard and is written at the end
// as a set: all new, or the old files kept and every file not written named.
int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("zeva-solve %s\n", ZEVA_VERSION_TEXT);
        return 0;
    }
    QCoreApplication app(argc, argv);
    OutputGuard run;
    run.collectUntilCommit();
    int status = 0;
    {
        OutputGuard::Scope scope(run);
        status = solveRun(app);
    }
    QString error;
    if (!run.commit(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return kNotWritten;
    }
    return status;
}
