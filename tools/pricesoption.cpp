#include "tools/pricesoption.h"

#include "exchange/importsource.h"
#include "exchange/refimport.h"
#include "platform/dbf.h"
#include "platform/settingsstore.h"
#include "refmatrix/refcommands.h"
#include "refmatrix/reftables.h"
#include "shell/settings.h"
#include "tools/solveoutputs.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>

namespace zeva {

const char* const kPricesLayoutUsage =
    "--prices ile listenin düzeni, programın penceresindeki gibi tahmin edilir: fiyatı adlandıran\n"
    "başlığın kolonu (Fiyat, Birim Fiyat, TL/Kg) fiyat, ürünü adlandıranın kolonu (Ürün Adı, Yem\n"
    "Maddesi, Hammadde) ad olur; sıra numaraları (Sıra, No, 1, 2, 3 ...) hiçbir zaman fiyat değildir;\n"
    "başlık üstü, birim, toplam (Ara Toplam, Genel Toplam) ve dipnot satırları atlanır; \"11,25 ₺\",\n"
    "\"TL 11,80\", \"9,80 TL/kg\" okunur. --header-row, --name-column, --price-column tahminin yerine\n"
    "geçer; C bir kolon harfi (A, B, ..., AA) ya da başlık satırındaki başlığın kendisidir (\"Ürün Adı\").\n"
    "Tedarikçi ad eşlemeleri (YMESLEME.DBF) programdaki gibi kullanılır. Dosyada gizli olan satırlar\n"
    "okunur ve standart hatada adlandırılır. --supplier NAME listenin tedarikçisidir (verilmezse programda\n"
    "aynı adlı dosyalar için seçilen tedarikçi): programda o tedarikçi için kaydedilen düzen (YMDUZEN.DBF)\n"
    "dosyaya uyuyorsa tahminden önce alınır, verilen seçenekler onun üstüne geçer; yalnız o tedarikçinin ve\n"
    "tüm tedarikçilerin ad eşlemeleri kullanılır. Tedarikçinin kayıtlı düzeni varsa ya da --supplier\n"
    "verilmişse hangi düzenin kullanıldığı standart hatada söylenir.\n";

bool validHeaderRow(const QString& text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n >= 0;
}

namespace {

void say(const QString& text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
}

const QString kNothingWritten = QStringLiteral("Hiçbir dosya yazılmadı.");

// The column `given` names: the header's text in the header line, else a
// column letter. -1 with `error` when it names none.
int columnOf(const QString& given, const ListFile& rows, int headerLine, const QString& option, QString* error)
{
    const QString key = turkishNameKey(given);
    for (const ListLine& l : rows.lines)
        if (headerLine > 0 && l.number == headerLine)
            for (int c = 0; c < l.cells.size(); ++c)
                if (turkishNameKey(l.cells.at(c)) == key)
                    return c;
    static const QRegularExpression letters(QStringLiteral("^[A-Za-z]{1,2}$"));
    if (letters.match(given.trimmed()).hasMatch()) {
        int c = 0;
        for (QChar ch : given.trimmed().toUpper())
            c = c * 26 + (ch.unicode() - 'A' + 1);
        return c - 1;
    }
    *error = option + QStringLiteral(" \"") + given
             + (headerLine > 0 ? QStringLiteral("\": %1. satırdaki başlıklarda yok ve bir kolon harfi değil.").arg(headerLine)
                               : QStringLiteral("\": başlık satırı yok ve bir kolon harfi değil."));
    return -1;
}

// A plain list: a text file most of whose lines hold two cells at most (a
// sheet saved as a list gives every line its columns).
bool plainList(const ListFile& rows)
{
    if (rows.workbook)
        return false;
    int narrow = 0;
    for (const ListLine& l : rows.lines)
        narrow += l.cells.size() <= 2 ? 1 : 0;
    return narrow * 2 > rows.lines.size();
}

// TRUE when a title or footnote line that `laid` left out holds something in
// the price column: in a plain list that is a bad line, not a note.
bool pricedAroundData(const ListFile& rows, const LaidOutRows& laid)
{
    const int price = laid.layout.valueColumns.value(0, -1);
    for (const SkippedLine& s : laid.skipped) {
        if (s.why != SkippedLine::Why::Title && s.why != SkippedLine::Why::Footnote)
            continue;
        for (const ListLine& l : rows.lines)
            if (l.number == s.line && !l.cells.value(price).trimmed().isEmpty())
                return true;
    }
    return false;
}

// The rows with a price cell's currency dropped ("11,25 ₺" is "11,25").
ListFile withoutCurrencies(ListFile rows)
{
    for (ListLine& l : rows.lines)
        if (l.cells.size() == 2 && l.kind(1) == ListCellKind::Text && !l.cells.at(1).trimmed().isEmpty())
            l.cells[1] = withoutCurrency(l.cells.at(1));
    return rows;
}

}  // namespace

QString supplierTablePath(const QString& problem)
{
    if (!problem.isEmpty()) {
        const QString beside = QFileInfo(QFileInfo(problem).absolutePath()).absolutePath() + QLatin1Char('/') + kAsFedTable;
        if (!findExistingPath(beside).isEmpty())
            return beside;
    }
    quint32 type = REG_NONE;
    SettingsValue value;
    if (settingsStore()->queryValue(HKEY_LOCAL_MACHINE, kSettingsKey, kOptPath, 1024, &type, &value) != SETTINGS_OK
        || type != REG_SZ)
        return QString();
    QString folder = value.text;
    if (const qsizetype zero = folder.indexOf(QChar(0)); zero >= 0)
        folder.truncate(zero);
    folder = folder.trimmed();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(kAsFedTable);
}

QString layoutUsedLine(const QString& path, const SupplierLayoutChoice& choice, const ImportLayout& layout, bool named,
                       bool given, bool laidOut)
{
    if (choice.from == SupplierLayoutChoice::From::Guess && !named)
        return QString();
    const QString shown = QStringLiteral(" (başlık satırı %1, ad kolonu %2, fiyat kolonu %3).")
                              .arg(layout.headerLine)
                              .arg(columnLetters(layout.nameColumn), columnLetters(layout.valueColumns.value(0)));
    if (given)
        return path + QStringLiteral(": düzen komut satırında verildi") + shown;
    if (choice.from == SupplierLayoutChoice::From::Kept)
        return path + QStringLiteral(": ") + choice.note.chopped(1) + shown;
    if (choice.from == SupplierLayoutChoice::From::Misfit)
        return path + QStringLiteral(": ") + choice.note.chopped(1) + (laidOut ? shown : QStringLiteral("."));
    if (laidOut)
        return path + QStringLiteral(": düzen tahmin edildi") + shown;
    return QString();
}

QString severalPricesLine(const QString& path, const ListFile& rows, const ImportLayout& layout, const QString& hint)
{
    const QList<int> columns = priceHeadedColumns(rows, layout.headerLine);
    if (columns.size() < 2 || layout.valueColumns.isEmpty())
        return QString();
    QStringList named;
    for (const ListLine& line : rows.lines)
        if (line.number == layout.headerLine)
            for (int c : columns)
                named << columnLetters(c) + QStringLiteral(" \"") + line.cells.value(c).trimmed() + QLatin1Char('"');
    return path
           + QStringLiteral(": başlığı fiyat diyen %1 kolon var (%2); %3 kolonu alındı. ")
                 .arg(columns.size())
                 .arg(named.join(QStringLiteral(", ")), columnLetters(layout.valueColumns.first()))
           + hint;
}

PricesOption::~PricesOption()
{
    if (matched_)
        say(priceListSummary(match_));
    std::fflush(stderr);
}

bool PricesOption::read()
{
    // The supplier and the layouts kept in the program.
    tablePath_ = supplierTablePath(options_.problem);
    QString layoutError;
    if (!tablePath_.isEmpty() && !readKeptLayouts(supplierLayoutPath(tablePath_), &layouts_, &layoutError)) {
        say(layoutError + QStringLiteral(" Kayıtlı düzenler bu çözümde kullanılmadı."));
        layouts_.clear();
    }
    supplier_ = options_.supplier.isEmpty() ? supplierForFile(layouts_, QFileInfo(path_).fileName())
                                            : options_.supplier.simplified();
    const SheetFormat format = sheetFormatOf(path_);
    const bool workbook = format == SheetFormat::Xlsx || format == SheetFormat::Ods;
    if (!options_.sheet.isEmpty() && !workbook) {
        say(path_ + QStringLiteral(": --sheet yalnız .xlsx ve .ods çalışma kitapları için verilir. ") + kNothingWritten);
        return false;
    }
    if (workbook && options_.sheet.isEmpty()) {
        // Which of several sheets holds the prices is not guessed.
        const SheetRead names = readSheetNames(path_);
        // The supplier's kept sheet, when the workbook has it.
        if (names.ok())
            options_.sheet = keptSheetOf(layouts_, supplier_, names.sheetNames);
        if (names.ok() && names.sheetNames.size() > 1 && options_.sheet.isEmpty()) {
            say(path_ + QStringLiteral(": çalışma kitabında %1 sayfa var (%2); okunacak sayfayı --sheet ile verin. ")
                            .arg(names.sheetNames.size())
                            .arg(names.sheetNames.join(QStringLiteral(", ")))
                + kNothingWritten);
            return false;
        }
    }
    QString error;
    if (!readListSource(path_, path_, &rows_, &error, options_.sheet)) {
        say(error);
        say(kNothingWritten);
        return false;
    }
    return true;
}

bool PricesOption::apply()
{
    const QStringList feeds = problemFeedNames();
    const FeedNameIndex index(feeds);
    const KnownName known = [&](const QString& name) { return index.knows(name); };
    // The layout: the supplier's kept one when it fits, else guessed as the
    // windows guess it; the options given over it.
    const SupplierLayoutChoice choice = chooseSupplierLayout(layouts_, supplier_, rows_, known);
    ImportLayout layout = choice.layout ? *choice.layout : guessImportLayout(ImportKind::Prices, rows_, known);
    if (!options_.headerRow.isEmpty())
        layout.headerLine = options_.headerRow.toInt();
    QString error;
    if (!options_.nameColumn.isEmpty())
        layout.nameColumn = columnOf(options_.nameColumn, rows_, layout.headerLine, QStringLiteral("--name-column"), &error);
    if (error.isEmpty() && !options_.priceColumn.isEmpty())
        layout.valueColumns = {columnOf(options_.priceColumn, rows_, layout.headerLine, QStringLiteral("--price-column"), &error)};
    if (!error.isEmpty()) {
        say(path_ + QStringLiteral(": ") + error + QLatin1Char(' ') + kNothingWritten);
        return false;
    }
    // The names chosen at the program's imports stand for the table's names.
    SupplierMapping mapping;
    QString mappingError;
    if (!tablePath_.isEmpty()
        && !readSupplierMapping(supplierMappingPath(tablePath_), &mapping, &mappingError, supplier_))
        say(mappingError + QStringLiteral(" Eşleme tablosu bu çözümde kullanılmadı."));
    LaidOutRows laid;
    bool laidOut = true;
    if (plainList(rows_) && !options_.any() && !choice.layout) {
        // A plain list is read line by line, as it always was; one that is
        // a supplier's sheet of two columns (a title, a total, a footnote
        // around the prices) is laid out, but a line of the data the list
        // reader refuses (a name without a price, a third cell) is refused
        // in its words.
        list_ = readPriceList(withoutCurrencies(rows_), path_, known);
        if (!list_.error.isEmpty()) {
            const PriceList sheet = supplierPrices(rows_, path_, layout, mapping, &laid, known);
            if (sheet.error.isEmpty() && laid.count(SkippedLine::Why::NoValue) == 0 && laid.extraColumns.isEmpty()
                && !pricedAroundData(rows_, laid))
                list_ = sheet;
            else
                laid = LaidOutRows();
        } else {
            applySupplierMapping(list_, mapping);
            laidOut = false;
        }
    } else {
        list_ = supplierPrices(rows_, path_, layout, mapping, &laid, known);
    }
    if (!list_.error.isEmpty()) {
        say(list_.error);
        say(kNothingWritten);
        return false;
    }
    // Which layout was used: told when the supplier has a kept layout or
    // was named (--supplier); a run without either says what it always said.
    // A plain list read line by line has no layout to tell.
    if (const QString told = layoutUsedLine(path_, choice, layout, !options_.supplier.isEmpty(), options_.any(), laidOut);
        !told.isEmpty())
        say(told);
    // A guess between several price columns is told, and how to take another.
    if (laidOut && !choice.layout && options_.priceColumn.isEmpty())
        if (const QString told = severalPricesLine(path_, rows_, layout,
                                                   QStringLiteral("Başka bir kolon için --price-column verin."));
            !told.isEmpty())
            say(told);
    for (const QString& note : laid.notes())
        say(path_ + QStringLiteral(": ") + note);
    match_ = matchPriceList(list_, feeds, path_);
    if (!match_.error.isEmpty()) {
        say(match_.error);
        say(kNothingWritten);
        return false;
    }
    matched_ = true;
    QByteArray missing;
    for (const QString& name : match_.missing)
        missing += (path_ + QStringLiteral(": \"") + name + QStringLiteral("\" yem maddesi problemde yok\n")).toUtf8();
    std::fwrite(missing.constData(), 1, static_cast<size_t>(missing.size()), stderr);
    if (match_.takes.isEmpty()) {
        say(path_ + QStringLiteral(": listeden hiçbir fiyat alınmadı. ") + kNothingWritten);
        return false;
    }
    applyPriceMatch(match_);
    return true;
}

}  // namespace zeva
