#include "exchange/reprice.h"

#include "core/activeproblem.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "core/optimizer.h"
#include "core/problemfile.h"
#include "core/quietport.h"
#include "exchange/importsource.h"
#include "platform/atomicfile.h"
#include "platform/regularfile.h"
#include "platform/runtime.h"
#include "refmatrix/refmatrixedit.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cmath>
#include <memory>

namespace zeva {

namespace {

// Shares (% of the mix) that differ by less than this are the same.
constexpr double kShareTolerance = 1e-4;

const QString kWriteFailed = QStringLiteral("Rapor dosyası oluşturmada hata!\nSonra tekrar deneyin..");

// The active problem comes back as it was, however the run ends.
class ProblemGuard {
public:
    ProblemGuard() : saved_(G()) {}
    ~ProblemGuard() { G() = saved_; }
    const ActiveProblem& saved() const { return saved_; }
    ActiveProblem& saved() { return saved_; }

private:
    ActiveProblem saved_;
};

struct Solved {
    bool solved = false;
    bool optimum = false;
    QString refusal;
    double cost = 0.0;
    std::vector<double> amountByRow;  // per feed-table row
};

Solved solveActive()
{
    Solved s;
    const ActiveProblem& p = G();
    const bool daily = p.APARAMS.value(PRM_TYPE) == QLatin1String("G");
    QuietPort port;
    OptimizerOptions options;
    options.reportStep = [](Optimizer&) { return true; };
    std::unique_ptr<Optimizer> o = daily ? std::unique_ptr<Optimizer>(std::make_unique<GR_OPTIMIZER>(port, options))
                                         : std::unique_ptr<Optimizer>(std::make_unique<KY_OPTIMIZER>(port, options));
    s.amountByRow.assign(p.AYMTABLE.size(), 0.0);
    s.solved = o->stopReason != StopReason::NotRun;
    s.optimum = s.solved && o->optimumFound;
    if (!s.solved)
        s.refusal = port.firstText;
    if (s.optimum) {
        const std::vector<double>& c = o->simplexCost();
        const std::vector<double> x = o->feedAmounts();
        for (int col = 0; col < o->NFEEDCOLS; ++col) {
            s.cost += c[col] * x[col];
            const int row = o->feedTableRow(col);
            if (row >= 0 && row < static_cast<int>(s.amountByRow.size()))
                s.amountByRow[row] = x[col];
        }
    }
    o->DESTROY_OLDS();
    return s;
}

std::vector<double> sharesOf(const std::vector<double>& amounts)
{
    double total = 0.0;
    for (double a : amounts)
        total += a;
    std::vector<double> out(amounts.size(), 0.0);
    for (size_t i = 0; i < amounts.size(); ++i)
        out[i] = total > 0.0 ? amounts[i] / total * 100.0 : 0.0;
    return out;
}

// Puts the source's prices into the active problem's feed table; answers
// the feeds whose price text changes. `error`: two feeds answer one name.
QList<RepricePrice> applyPrices(const RepriceSource& source, QString* error)
{
    ActiveProblem& p = G();
    QStringList names;
    for (const Row& r : p.AYMTABLE)
        names << r.value(YMNAME);
    const PriceMatch match = matchPriceList(source.prices, names, source.description);
    QList<RepricePrice> changed;
    if (!match.error.isEmpty()) {
        *error = match.error;
        return changed;
    }
    for (const PriceMatch::Take& t : match.takes) {
        Row& r = p.AYMTABLE[t.feed];
        while (r.size() <= YMPRICE)
            r << blankCell();
        const QString text = Str(t.price, kNumWidth, 3);
        if (AllTrim(r.at(YMPRICE)) == AllTrim(text))
            continue;
        changed << RepricePrice{AllTrim(r.at(YMNAME)), AllTrim(r.at(YMPRICE)), AllTrim(text)};
        r[YMPRICE] = text;
    }
    return changed;
}

bool samePath(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// Loads a problem file into the active problem (emptied first) as the open
// file of the program, with the fingerprint of what was read.
bool loadProblem(RepriceItem& item)
{
    QByteArray bytes;
    QString why;
    if (!FileFingerprint::read(item.path, &bytes, &item.fingerprint, &why)) {
        item.error = why;
        return false;
    }
    if (!DbfTable::fromBytes(bytes, &item.table) || !isProblemTable(item.table)) {
        item.error = QStringLiteral("problem dosyası olarak okunamadı");
        return false;
    }
    ActiveProblem& p = G();
    p.reset();
    AKTPRODIZOLUSTUR(item.table);
    p.OPROBSERVER = std::make_shared<ProblemServer>(item.path, item.table, item.fingerprint);
    p.LPARAMCHANGED = p.LYMCHANGED = p.LBMCHANGED = p.LBMOCHANGED = p.LMATCHANGED = false;
    return true;
}

QString number(double v, int decimals)
{
    return QString::number(MROUND(v, decimals), 'f', decimals);
}

}  // namespace

RepriceSource repriceSourceFromFile(const QString& path, const QString& sheet, const SheetProgress& progress)
{
    RepriceSource s;
    s.description = QFileInfo(path).fileName();
    if (!sheet.isEmpty())
        s.description += QStringLiteral(" (sayfa: ") + sheet + QLatin1Char(')');
    ListFile rows;
    bool stopped = false;
    const SheetProgress told = [&](qint64 done, qint64 total) {
        stopped = progress && !progress(done, total);
        return !stopped;
    };
    if (!readImportRows(path, &rows, &s.error, sheet, told)) {
        s.cancelled = stopped;
        return s;
    }
    s.prices = readPriceList(rows, s.description);
    s.error = s.prices.error;
    if (s.error.isEmpty() && s.prices.prices.isEmpty())
        s.error = s.description + QStringLiteral(": listede fiyat yok.");
    return s;
}

RepriceSource repriceSourceFromTable(const QString& path, QStringList* ambiguous)
{
    RepriceSource s;
    s.description = QFileInfo(path).fileName();
    DbfTable table;
    QByteArray bytes;
    FileFingerprint unused;
    const QString existing = findExistingPath(path);
    if (existing.isEmpty() || !FileFingerprint::read(existing, &bytes, &unused, &s.error, kMaxReferenceTableSize)
        || !DbfTable::fromBytes(bytes, &table)) {
        if (s.error.isEmpty())
            s.error = kReferenceOpenError;
        s.error = path + QStringLiteral(": ") + s.error;
        return s;
    }
    const int nameCol = table.fieldIndex(QStringLiteral("YM_ADI"));
    const int priceCol = table.fieldIndex(QStringLiteral("FIATI"));
    if (nameCol < 0 || priceCol < 0) {
        s.error = path + QStringLiteral(": tabloda YM_ADI ya da FIATI alanı yok.");
        return s;
    }
    QHash<QString, int> at;
    QSet<QString> twice;
    const QList<int> live = table.liveRecords();
    for (int i = 1; i < live.size(); ++i) {  // the unit row first
        const QString name = AllTrim(table.value(live.at(i), nameCol).left(kYmNameFileWidth));
        const QString price = AllTrim(table.value(live.at(i), priceCol));
        if (name.isEmpty() || price.isEmpty())
            continue;
        const QString key = turkishNameKey(name);
        if (at.contains(key)) {
            twice.insert(key);
            continue;
        }
        PriceEntry e;
        e.name = name;
        e.key = key;
        e.price = Val(price);
        e.line = live.at(i) + 1;
        at.insert(key, static_cast<int>(s.prices.prices.size()));
        s.prices.prices << e;
    }
    QList<PriceEntry> kept;
    for (const PriceEntry& e : s.prices.prices) {
        if (twice.contains(e.key)) {
            if (ambiguous)
                *ambiguous << e.name;
            continue;
        }
        kept << e;
    }
    s.prices.prices = kept;
    return s;
}

QStringList problemFilesIn(const QString& folder)
{
    QDir dir(folder);
    QStringList out;
    const QStringList names = dir.entryList(QDir::Files | QDir::Readable, QDir::Name);
    for (const QString& n : names)
        if (n.endsWith(QLatin1String(".ZVF"), Qt::CaseInsensitive))
            out << dir.filePath(n);
    return out;
}

RepriceRun runReprice(const QStringList& files, const RepriceSource& source,
                      const std::function<bool(int, int)>& progress)
{
    RepriceRun run;
    run.source = source.description;
    ProblemGuard guard;
    const QString open = openProblemPath();
    for (int i = 0; i < files.size(); ++i) {
        RepriceItem item;
        item.path = files.at(i);
        item.isOpen = samePath(item.path, open);
        bool loaded = true;
        if (item.isOpen) {
            G() = guard.saved();  // as the program holds it
        } else {
            loaded = loadProblem(item);
        }
        if (loaded) {
            const ActiveProblem& p = G();
            item.dailyRation = p.APARAMS.value(PRM_TYPE) == QLatin1String("G");
            item.costUnit = AllTrim(p.APARAMS.value(PRM_CURRENCY)) + QLatin1Char('/')
                            + (item.dailyRation ? QStringLiteral("HB") : AllTrim(p.APARAMS.value(PRM_WEIGHT)));
            const Solved before = solveActive();
            item.prices = applyPrices(source, &item.matchError);
            const Solved after = item.matchError.isEmpty() ? solveActive() : before;
            item.oldOptimum = before.optimum;
            item.newOptimum = after.optimum;
            item.oldRefusal = before.refusal;
            item.newRefusal = after.refusal;
            item.oldCost = before.cost;
            item.newCost = after.cost;
            const std::vector<double> a = sharesOf(before.amountByRow);
            const std::vector<double> b = sharesOf(after.amountByRow);
            for (size_t r = 0; r < a.size() && r < b.size(); ++r)
                if (std::fabs(a[r] - b[r]) > kShareTolerance)
                    item.shares << RepriceShare{AllTrim(G().AYMTABLE.at(static_cast<int>(r)).value(YMNAME)), a[r],
                                                b[r]};
            item.save = !item.prices.isEmpty() && item.matchError.isEmpty();
        }
        run.items << item;
        if (progress && !progress(i + 1, static_cast<int>(files.size())) && i + 1 < files.size()) {
            run.cancelled = true;
            break;
        }
    }
    return run;
}

int saveReprice(RepriceRun& run, const RepriceSource& source, UserPort& port)
{
    int written = 0;
    for (RepriceItem& item : run.items) {
        if (!item.save || !item.error.isEmpty() || !item.matchError.isEmpty())
            continue;
        // A file deleted or renamed since the run read it is not made again
        // (a renamed problem would exist twice, at two prices).
        const bool gone = !QFileInfo(item.path).isFile();
        if (item.isOpen) {
            // The open problem takes the prices in memory, so that the program
            // shows them and a later save keeps them.
            ActiveProblem& p = G();
            if (!samePath(openProblemPath(), item.path)) {
                item.outcome = QStringLiteral("kaydedilmedi: problem artık açık değil");
                continue;
            }
            const bool unsaved = p.anyChanged();
            QString error;
            const QList<RepricePrice> changed = applyPrices(source, &error);
            if (!error.isEmpty()) {
                item.outcome = QStringLiteral("kaydedilmedi: ") + error;
                continue;
            }
            if (!changed.isEmpty())
                p.LYMCHANGED = true;
            if (unsaved) {
                item.outcome = QStringLiteral("yeni fiyatlar açık probleme girdi; problemde kaydedilmemiş başka "
                                              "değişiklikler de olduğundan dosya yazılmadı (Dosya > Kaydet)");
                continue;
            }
            if (gone) {
                item.outcome = QStringLiteral("yeni fiyatlar açık probleme girdi; dosya artık yok (silinmiş ya da adı "
                                              "değiştirilmiş), yazılmadı");
                continue;
            }
            switch (saveProblem(port)) {
            case SaveResult::Saved:
                item.outcome = QStringLiteral("kaydedildi (açık problem)");
                ++written;
                break;
            case SaveResult::Declined:
                item.outcome = QStringLiteral("kaydedilmedi: dosya diskte değişmiş, üzerine yazılmadı; yeni fiyatlar "
                                              "açık problemde");
                break;
            default:
                item.outcome = QStringLiteral("kaydedilemedi; yeni fiyatlar açık problemde");
                break;
            }
            continue;
        }
        if (gone) {
            item.outcome = QStringLiteral("kaydedilmedi: dosya artık yok (silinmiş ya da adı değiştirilmiş)");
            continue;
        }
        ProblemGuard guard;
        ActiveProblem& p = G();
        p.reset();
        AKTPRODIZOLUSTUR(item.table);
        p.OPROBSERVER = std::make_shared<ProblemServer>(item.path, item.table, item.fingerprint);
        p.LPARAMCHANGED = p.LYMCHANGED = p.LBMCHANGED = p.LBMOCHANGED = p.LMATCHANGED = false;
        QString error;
        applyPrices(source, &error);
        if (!error.isEmpty()) {
            item.outcome = QStringLiteral("kaydedilmedi: ") + error;
            continue;
        }
        p.LYMCHANGED = true;
        switch (saveProblem(port)) {
        case SaveResult::Saved:
            item.outcome = QStringLiteral("kaydedildi");
            ++written;
            break;
        case SaveResult::Declined:
            item.outcome = QStringLiteral("kaydedilmedi: dosya diskte değişmiş, üzerine yazılmadı");
            break;
        case SaveResult::Refused:
            item.outcome = QStringLiteral("kaydedilmedi: problem kaydedilemez");
            break;
        case SaveResult::NotWritten:
            item.outcome = QStringLiteral("kaydedilemedi: dosya yazılamadı");
            break;
        }
    }
    return written;
}

report::ReportText repriceReport(const RepriceRun& run, const QString& shownFile, const QDateTime& when)
{
    report::ReportText t;
    t.add(QStringLiteral("     FİYAT GÜNCELLEME RAPORU"));
    t.add(QStringLiteral("     Tarih: ") + when.toString(QStringLiteral("dd.MM.yyyy  HH:mm")));
    t.add(QStringLiteral("     Fiyat kaynağı: ") + run.source);
    t.add(QStringLiteral("     Rapor dosyası: ") + shownFile);
    t.blank();
    int noOptimum = 0;
    for (const RepriceItem& item : run.items) {
        t.add(QStringLiteral("     § ") + QFileInfo(item.path).fileName()
              + (item.isOpen ? QStringLiteral(" (açık problem)") : QString()));
        if (!item.error.isEmpty()) {
            t.add(QStringLiteral("       Okunamadı: ") + item.error);
            t.blank();
            continue;
        }
        if (!item.matchError.isEmpty()) {
            t.add(QStringLiteral("       Fiyatlar uygulanamadı: ") + item.matchError);
            t.blank();
            continue;
        }
        auto cost = [&](bool optimum, const QString& refusal, double c) {
            if (optimum)
                return number(c, 3) + QLatin1Char(' ') + item.costUnit;
            return refusal.isEmpty() ? QStringLiteral("Optimum yok") : QStringLiteral("Çözülemedi");
        };
        t.add(QStringLiteral("       Eski maliyet: %1   Yeni maliyet: %2")
                  .arg(cost(item.oldOptimum, item.oldRefusal, item.oldCost),
                       cost(item.newOptimum, item.newRefusal, item.newCost)));
        if (item.oldOptimum && !item.newOptimum) {
            ++noOptimum;
            t.add(QStringLiteral("       * Yeni fiyatlarla optimum çözüm bulunamadı."));
        }
        if (item.prices.isEmpty())
            t.add(QStringLiteral("       Değişen fiyat yok."));
        for (const RepricePrice& pr : item.prices)
            t.add(QStringLiteral("       Fiyat  %1 %2 -> %3")
                      .arg(pr.feed.leftJustified(kYmNameFileWidth),
                           (pr.oldText.isEmpty() ? QStringLiteral("-") : pr.oldText).rightJustified(11),
                           pr.newText.rightJustified(11)));
        for (const RepriceShare& s : item.shares)
            t.add(QStringLiteral("       Pay %  %1 %2 -> %3")
                      .arg(s.feed.leftJustified(kYmNameFileWidth), number(s.oldShare, 3).rightJustified(11),
                           number(s.newShare, 3).rightJustified(11)));
        t.add(QStringLiteral("       Sonuç: ")
              + (item.outcome.isEmpty() ? QStringLiteral("kaydedilmedi") : item.outcome));
        t.blank();
    }
    t.add(QStringLiteral("     %1 problem çözüldü; %2 problem yeni fiyatlarla optimum bulamadı.")
              .arg(run.items.size())
              .arg(noOptimum));
    if (run.cancelled)
        t.add(QStringLiteral("     Çalışma kullanıcı tarafından durduruldu."));
    return t;
}

QString repriceReportFile()
{
    const QString folder = pathForWriting(QDir(G().CDATAPATH).filePath(QStringLiteral("Data")));
    return QDir(folder).filePath(QStringLiteral("FIYATGUNCEL.TXT"));
}

QString writeRepriceReport(UserPort& port, const RepriceRun& run, const QDateTime& when)
{
    QString file = repriceReportFile();
    if (const QString existing = findExistingPath(file); !existing.isEmpty())
        file = existing;
    const QByteArray bytes = repriceReport(run, file, when).bytes();
    if (!writeFileAtomically(file, bytes)) {
        ERRMESS(port, kWriteFailed);
        return {};
    }
    G().CREPORTFILE = file;
    return file;
}

}  // namespace zeva
