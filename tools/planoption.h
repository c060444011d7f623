#pragma once
// zeva-solve's plan options: several compound feeds solved together under
// shared stock, instead of one problem file.
//   --plan PLAN.csv       lines "problem file;amount[;mixer capacity]" (paths
//                         relative to the plan file's folder; a header allowed)
//   --stock STOCK.csv     lines "name;available;least[;weighing step]" (empty
//                         cells allowed)
// Both lists are a list file or an .xlsx or .ods sheet, read by the import's
// reader (exchange/importsource.h) with the lists' one header rule: the plan's
// first line names a problem file of its folder, the stock's a feed of the
// plan's problems, and it is data.
//   --plan-csv FILE       the plan's amounts: product, feed, amount
//   --stock-csv FILE      the stock rows: name, used, available, least, signed
//                         shadow price, lowest and highest stock over which it
//                         holds
//   --exact-batches       exact batch sheets (planning/exactbatch.h)
//   --micro-step KG       the micro scale's step of the exact batches
//   --bins N              the most bins of the macro scale an exact batch draws from
//   --hand-step KG        the step of what an exact batch weighs by hand (0.001)
//   --scale-divisions N   a scale weighs a feed of at least N of its steps (10)
//   --batch-csv FILE      the weighings: product, batch (from 1), feed, weight
//   --plan-workbook FILE  the whole plan as one workbook (.xlsx or .ods):
//                         planning/periodreport.h's planTables or, over
//                         periods, periodPlanTables, each a sheet
//   --csv-tr              the CSV files in the Turkish form
// A plan over periods (a line's fourth cell, the period, past 1, or either
// list below) is solved as planning/periodplan.h says:
//   --store STORE.csv     lines "name;opening stock;capacity;holding cost"
//                         [;closing stock;safety stock;closing kind]
//   --period-prices PRICES.csv  lines "name;period;price"
//   --period-sheet N=FILE a supplier's price sheet as the prices of period N
//                         (read as the price lists' import reads a supplier's
//                         sheet: the layout kept for its supplier when it
//                         fits, its own and the common name mappings, the
//                         supplier files found as for --prices); any number
//                         of them
//   --purchases-csv FILE  per raw material and period: bought, used, stock at
//                         the period's end, price, capacity shadow price
// The CSV files go through zeva-solve's one writer (tools/outputwriter.h: a
// workbook for a name ending .xlsx or .ods). The plan report (<PLAN>_PLAN.TXT,
// with the purchase list), each product's formula (<PLAN>_<PRODUCT>.TXT; over
// periods <PLAN>_<PRODUCT>_<PERIOD>.TXT) and
// the batch sheets (<PLAN>_HARMAN.TXT) go into the plan's folder beside the
// plan file ("<PLAN> çıktıları"), the plan file named as given, named as
// planning/planreport.h says. Every output passes the output guard
// (platform/outputguard.h) before anything is written. The problem files are
// not changed.

#include <QStringList>

namespace zeva {

inline constexpr const char* kPlanUsage =
    "Kullanım: zeva-solve --plan PLAN.csv [--stock STOCK.csv] [--store STORE.csv] [--period-prices PRICES.csv]\n"
    "                     [--period-sheet N=FILE ...]\n"
    "                     [--plan-csv FILE] [--stock-csv FILE] [--purchases-csv FILE] [--csv-tr]\n"
    "                     [--exact-batches [--micro-step KG] [--bins N] [--hand-step KG] [--scale-divisions N]]\n"
    "                     [--batch-csv FILE] [--plan-workbook FILE]\n"
    "  --plan PLAN.csv      PLAN'ın karma yemlerini birlikte çöz: \"problem dosyası;miktar\" satırları\n"
    "                       (isteğe bağlı üçüncü hücre: karıştırıcı kapasitesi; dördüncü: dönem, 1, 2, ...),\n"
    "                       yollar PLAN'ın klasörüne göre\n"
    "  --stock STOCK.csv    ortak stok: \"ad;mevcut;en az\" satırları (isteğe bağlı dördüncü hücre:\n"
    "                       harman föylerinin tartım adımı; beşinci: en az tartım, kg), boş hücre olabilir\n"
    "  --exact-batches      tam harmanların harman föyleri: ağırlıklar adımlarında, en az tartımlar\n"
    "                       korunur, her sınırlık tartılan harmanda sağlanır, adımların izin verdiği\n"
    "                       yerde harmanın büyüklüğü, en düşük maliyet; sipariş karıştırıcının\n"
    "                       tartabileceği harmanlara bölünür; dönemli planda ürün ve dönem başına. Bir\n"
    "                       ürünün tam harmanı kurulamayınca çıkış durumu 5 (yuvarlanmış harmanı föyde\n"
    "                       ve --batch-csv dosyasında işaretli)\n"
    "  --micro-step KG      büyük terazinin tartamadığı yem maddeleri için mikro terazinin adımı (yoksa\n"
    "                       elle katılırlar)\n"
    "  --bins N             bir tam harman büyük terazinin en çok N bölmesinden çekilir\n"
    "  --hand-step KG       elle katılanın tartım adımı (varsayılan 0.001: bir gram)\n"
    "  --scale-divisions N  bir terazi bir yem maddesini en az N adımıyla tartar (varsayılan 10)\n"
    "  --batch-csv FILE     tartımları yaz: ürün, harman numarası (1'den), yem maddesi, ağırlık, terazi,\n"
    "                       adım, harmanın ağırlığı, nasıl kurulduğu, süresi dolan bir aramanın açığı,\n"
    "                       karşılanmayan sınırlıklar (dönemli planda: önce dönem)\n"
    "  --store STORE.csv    dönemli plan: \"ad;açılış stoğu;kapasite;elde tutma maliyeti\" satırları\n"
    "                       (kapasite boş: sınır yok; elde tutma maliyeti birim ve dönem başına, boş: 0),\n"
    "                       isteğe bağlı \";kapanış stoğu;emniyet stoğu;tam|en az\" (son dönemin sonunda\n"
    "                       tam ya da en az kalan; her dönemin sonunda en az kalan)\n"
    "  --period-prices PRICES.csv  \"ad;dönem;fiyat\" satırları; satırı olmayan bir yem maddesi\n"
    "                       problemlerinin verdiği fiyatı alır (problemler aynı fiyatı vermelidir)\n"
    "  --period-sheet N=FILE  bir tedarikçinin fiyat tablosu (.xlsx, .ods ya da bir liste) N. dönemin\n"
    "                       fiyatları olarak, tedarikçi fiyat listesi gibi okunur; tekrarlanabilir\n"
    "  --plan-csv FILE      planı CSV olarak yaz: ürün, yem maddesi, miktar (dönemli planda: ürün,\n"
    "                       dönem, yem maddesi, miktar)\n"
    "  --stock-csv FILE     stok satırlarını CSV olarak yaz: ad, kullanılan, mevcut, en az, işaretli\n"
    "                       gölge fiyat, geçerli olduğu en düşük ve en yüksek stok\n"
    "  --purchases-csv FILE  dönemli plan: yem maddesi ve dönem başına alınan, kullanılan, dönem sonu\n"
    "                       stoğu, fiyat, kapasitenin işaretli gölge fiyatı (bağlayıcıysa)\n"
    "                       (--stock-csv tek dönemlik plan içindir)\n"
    "  --plan-workbook FILE  bütün planı tek çalışma kitabına yaz (FILE .xlsx ya da .ods adlı): her\n"
    "                       ürünün yem maddesi miktarları (dönemli planda dönem dönem), stok satırları\n"
    "                       ya da dönem başına alımlar ve stok, her ürünün dönem başına maliyeti,\n"
    "                       gölge fiyatı ve aralığıyla her bağlayıcı satır, harman föyleri; sayfa adları\n"
    "                       ve başlıklar Türkçe\n"
    "  --csv-tr             CSV dosyaları Türkçe biçimde (';', ondalık virgül, BOM); .xlsx ya da .ods\n"
    "                       adlı bir FILE çalışma kitabı olur, sayılar sayı olarak\n"
    "                       Plan raporu, formüller ve harman föyleri PLAN'ın yanındaki\n"
    "                       \"PLAN çıktıları\" klasörüne yazılır\n"
    "                       (PLAN_PLAN.TXT, PLAN_<ÜRÜN>.TXT ya da dönemli planda PLAN_<ÜRÜN>_<DÖNEM>.TXT,\n"
    "                       PLAN_HARMAN.TXT; PLAN, HARMAN ya da bunlardan biri gibi adlanan bir ürün\n"
    "                       _2, _3, ... alır). Optimum yoksa yalnızca plan raporu yazılır; o adlardaki\n"
    "                       önceki formüller, harman föyleri ve CSV dosyaları silinir.\n";

// Runs the plan options when `args` (the whole command line) holds --plan or
// another plan option; -1 when it holds none. Exit status as for a single
// solve: 0 written, 1 refused, 2 usage or file error, 3 a file not written,
// 4 no optimum (only the plan report written), 5 an exact batch asked for
// could not be made (everything written, its rounded batch marked).
int runPlanOption(const QStringList& args);

}  // namespace zeva
