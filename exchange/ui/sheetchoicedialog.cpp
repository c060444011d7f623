#include "exchange/ui/sheetchoicedialog.h"

#include "exchange/sheet.h"
#include "exchange/ui/sheetprogress.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace zeva {

SheetChoiceDialog::SheetChoiceDialog(QWidget* parent, const QString& fileName, const QStringList& sheets)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SheetChoiceDialog"));
    setWindowTitle(QStringLiteral("Sayfa Seç"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(fileName + QStringLiteral(" dosyasında birden çok sayfa var.\nOkunacak sayfayı seçin:"),
                             this);
    layout->addWidget(label);
    list_ = new QListWidget(this);
    list_->addItems(sheets);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    if (list_->count() > 0)
        list_->setCurrentRow(0);
    label->setBuddy(list_);
    layout->addWidget(list_);
    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton(QStringLiteral("&Tamam"), this);
    cancel_ = new QPushButton(QStringLiteral("&İptal"), this);
    ok_->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

QString SheetChoiceDialog::chosen() const
{
    const QListWidgetItem* item = list_->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

std::optional<QString> chooseImportSheet(QWidget* owner, const DialogRunner& runner, const QString& path)
{
    const SheetFormat format = sheetFormatOf(path);
    if (format != SheetFormat::Xlsx && format != SheetFormat::Ods)
        return QString();
    SheetRead read;
    {
        SheetReadProgress progress(owner, path);
        read = readSheetNames(path, SheetLimits(), progress.callback());
        if (progress.cancelled())
            return std::nullopt;
    }
    if (!read.ok() || read.sheetNames.size() < 2)
        return QString();
    SheetChoiceDialog dialog(owner, QFileInfo(path).fileName(), read.sheetNames);
    if (runModal(dialog, runner) != QDialog::Accepted)
        return std::nullopt;
    const QString sheet = dialog.chosen();
    if (sheet.isEmpty())
        return std::nullopt;
    return sheet;
}

}  // namespace zeva
