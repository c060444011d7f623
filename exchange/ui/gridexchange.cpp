#include "exchange/ui/gridexchange.h"

#include "core/helpers.h"
#include "core/messages.h"
#include "core/userport.h"
#include "editing/ui/celleditor.h"
#include "editing/ui/oabsbrowser.h"
#include "exchange/gridsheet.h"
#include "platform/atomicfile.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QWidget>

namespace zeva {

namespace {

GridColumns gridColumns(const OABS_BROWSER& browser)
{
    GridColumns columns;
    const BArrayModel* model = browser.arrayModel();
    if (!model)
        return columns;
    for (int c = 0; c < model->columnCount(); ++c) {
        columns.fields.append(model->fieldOf(c));
        columns.captions.append(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
    }
    return columns;
}

// The window's title without the MDI frame's decorations: the sheet's name.
QString sheetName(QWidget* window)
{
    QString title = window ? window->windowTitle() : QString();
    title.remove(QStringLiteral("[*]"));
    return title.trimmed();
}

void saveGrid(OABS_BROWSER& browser, QWidget* window, UserPort& port)
{
    browser.commitOpenEditor();
    BARRAYSERVER* server = browser.server();
    if (!server || server->isClosed() || !browser.rules())
        return;
    const QString file = askSheetFileName(port, QStringLiteral("Tablo Dosyasına Aktar"));
    if (file.isEmpty())
        return;
    const Sheet sheet = gridSheet(*server, *browser.rules(), gridColumns(browser), sheetName(window));
    writeSheetTold(port, file, sheet);
}

void pasteGridBlock(OABS_BROWSER& browser, UserPort& port)
{
    browser.commitOpenEditor();
    BARRAYSERVER* server = browser.server();
    if (!server || server->isClosed() || !browser.rules())
        return;
    const QString text = QGuiApplication::clipboard() ? QGuiApplication::clipboard()->text() : QString();
    const int column = browser.currentIndex().isValid() ? browser.currentIndex().column() : -1;
    const int rec = browser.currentIndex().isValid() ? browser.currentIndex().row() + 1 : 0;
    const PasteResult result = pasteBlock(*server, *browser.rules(), gridColumns(browser), rec, column, text,
                                          browser.rowGrowth());
    if (!result.ok()) {
        UYARI(port, result.error);
        return;
    }
    browser.setCurrentIndex(browser.model()->index(rec - 1, column));
    port.statusText(QStringLiteral("%1 satır, %2 sütunluk blok yapıştırıldı.").arg(result.rows).arg(result.columns));
}

}  // namespace

QString askSheetFileName(UserPort& port, const QString& caption)
{
    const QString base = PROBFILEBASE();
    const QString folder = base.isEmpty() ? QString() : QFileInfo(base).absolutePath();
    QString file = port.askSaveFileName(caption, folder,
                                        {QStringLiteral("Excel çalışma kitabı (*.xlsx)"),
                                         QStringLiteral("OpenDocument hesap tablosu (*.ods)"),
                                         QStringLiteral("Noktalı virgülle ayrılmış metin (*.csv)")});
    if (file.isEmpty())
        return {};
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".xlsx");
    if (sheetFormatOf(file) == SheetFormat::Unknown) {
        ERRMESS(port, file + QStringLiteral("\n\nDosya adı .xlsx, .ods veya .csv ile bitmeli."));
        return {};
    }
    if (const QString refusal = replaceRefusal(file); !refusal.isEmpty()) {
        ERRMESS(port, file + QStringLiteral(" dosyası oluşturulamıyor: ") + refusal + QStringLiteral("."));
        return {};
    }
    if (QFileInfo::exists(file) &&
        ASK(port, QStringLiteral("Uyarı..."), file + QStringLiteral(" Dosyası mevcut!\n\nÜzerine yazılsın mı?"),
            BOX_YESNO_QUESTION) != REPLY_YES)
        return {};
    return file;
}

bool writeSheetTold(UserPort& port, const QString& file, const Sheet& sheet)
{
    QString error;
    if (!writeSheetFile(file, sheet, &error)) {
        ERRMESS(port, file + QStringLiteral(" dosyası yazılamadı: ") + error);
        return false;
    }
    port.statusText(QStringLiteral("Tablo %1 dosyasına aktarıldı.").arg(QFileInfo(file).fileName()));
    return true;
}

bool gridExchangeCommand(OABS_BROWSER& browser, QWidget* window, const QString& symbol, UserPort& port)
{
    if (symbol == kSaveGridSymbol) {
        saveGrid(browser, window, port);
        return true;
    }
    if (symbol == kPasteBlockSymbol) {
        pasteGridBlock(browser, port);
        return true;
    }
    return false;
}

void installGridExchange(UserPort& port)
{
    OABS_BROWSER::setCommandHandler([&port](OABS_BROWSER& browser, QWidget* window, const QString& symbol) {
        return gridExchangeCommand(browser, window, symbol, port);
    });
}

}  // namespace zeva
