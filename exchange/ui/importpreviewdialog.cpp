#include "exchange/ui/importpreviewdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zeva {

namespace {

// The rows of the file shown at most (the rest are read all the same).
constexpr int kShownRows = 500;

QString kindCaption(ImportKind k)
{
    return k == ImportKind::Prices ? QStringLiteral("Fiyat Listesi Al - Önizleme")
                                   : QStringLiteral("Analiz Sonuçlarını Al - Önizleme");
}

QString skipText(SkippedLine::Why why)
{
    switch (why) {
    case SkippedLine::Why::Title:
        return QStringLiteral("başlığın üstünde: atlanır");
    case SkippedLine::Why::Units:
        return QStringLiteral("birim satırı: atlanır");
    case SkippedLine::Why::Empty:
        return QStringLiteral("boş: atlanır");
    case SkippedLine::Why::NoValue:
        return QStringLiteral("değer yok: atlanır");
    case SkippedLine::Why::Footnote:
        return QStringLiteral("dipnot: atlanır");
    }
    return QString();
}

QString columnText(int column, const QString& header)
{
    const QString h = header.trimmed();
    return h.isEmpty() ? QStringLiteral("%1. kolon").arg(column + 1)
                       : QStringLiteral("%1. kolon: %2").arg(column + 1).arg(h);
}

const QString kNewFeedChoice = QStringLiteral("(yeni yem maddesi)");

}  // namespace

ImportPreviewDialog::ImportPreviewDialog(QWidget* parent, const ImportPreview& preview)
    : QDialog(parent), preview_(preview), choices_(preview.choices)
{
    setWindowTitle(kindCaption(preview.kind));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(preview.fileName + QStringLiteral(" -> ") + preview.tableName
                                     + QStringLiteral("\nUygula'ya basılana kadar tabloda hiçbir şey değişmez."),
                                 this));
    if (preview_.source) {
        layout->addWidget(new QLabel(QStringLiteral("Dosyanın satırları:"), this));
        rows_ = new QTableWidget(this);
        rows_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        layout->addWidget(rows_, 2);
        auto* form = new QFormLayout;
        headerRow_ = new QSpinBox(this);
        headerRow_->setSpecialValueText(QStringLiteral("yok"));
        form->addRow(QStringLiteral("Başlık satırı:"), headerRow_);
        nameColumn_ = new QComboBox(this);
        form->addRow(QStringLiteral("Yem maddesi adı kolonu:"), nameColumn_);
        valueColumns_ = new QListWidget(this);
        valueColumns_->setMaximumHeight(110);
        form->addRow(preview.kind == ImportKind::Prices ? QStringLiteral("Fiyat kolonu:")
                                                        : QStringLiteral("Besin maddesi kolonları:"),
                     valueColumns_);
        layout->addLayout(form);
        notes_ = new QLabel(this);
        notes_->setWordWrap(true);
        layout->addWidget(notes_);
        fillRows();
        fillLayout();
        connect(headerRow_, &QSpinBox::valueChanged, this, [this] { layoutChanged(); });
        connect(nameColumn_, &QComboBox::currentIndexChanged, this, [this] { layoutChanged(); });
        connect(valueColumns_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
            if (filling_)
                return;
            if (preview_.kind == ImportKind::Prices && item->checkState() == Qt::Checked) {
                filling_ = true;
                for (int i = 0; i < valueColumns_->count(); ++i)
                    if (valueColumns_->item(i) != item)
                        valueColumns_->item(i)->setCheckState(Qt::Unchecked);
                filling_ = false;
            }
            layoutChanged();
        });
    }
    error_ = new QLabel(this);
    error_->setWordWrap(true);
    error_->setStyleSheet(QStringLiteral("color: #b00000"));
    layout->addWidget(error_);

    tree_ = new QTreeWidget(this);
    tree_->setColumnCount(4);
    tree_->setHeaderLabels({QStringLiteral("Yem maddesi / besin maddesi"), QStringLiteral("Alan"),
                            QStringLiteral("Eski"), QStringLiteral("Yeni")});
    layout->addWidget(tree_, 3);
    connect(tree_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { treeItemChanged(item); });

    auto* buttons = new QDialogButtonBox(this);
    apply_ = buttons->addButton(QStringLiteral("Uygula"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Vazgeç"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (pending_)
            remake();
        if (preview_.error.isEmpty())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    fillTree();
    resize(820, 680);
}

void ImportPreviewDialog::fillRows()
{
    const ListFile& file = preview_.source->rows;
    const int columns = columnCountOf(file);
    const int shown = std::min(static_cast<int>(file.lines.size()), kShownRows);
    rows_->setColumnCount(columns + 1);
    rows_->setRowCount(shown);
    QStringList heads{QStringLiteral("Durum")};
    for (int c = 0; c < columns; ++c)
        heads << QString::number(c + 1);
    rows_->setHorizontalHeaderLabels(heads);
    QStringList numbers;
    for (int r = 0; r < shown; ++r) {
        const ListLine& line = file.lines.at(r);
        numbers << QString::number(line.number);
        rows_->setItem(r, 0, new QTableWidgetItem);
        for (int c = 0; c < line.cells.size(); ++c)
            rows_->setItem(r, c + 1, new QTableWidgetItem(line.cells.at(c)));
    }
    rows_->setVerticalHeaderLabels(numbers);
}

void ImportPreviewDialog::fillLayout()
{
    filling_ = true;
    const ListFile& file = preview_.source->rows;
    const int columns = columnCountOf(file);
    const ImportLayout& layout = preview_.layout;
    headerRow_->setRange(0, file.lines.isEmpty() ? 0 : file.lines.last().number);
    headerRow_->setValue(layout.headerLine);
    QStringList header;
    for (const ListLine& l : file.lines)
        if (l.number == layout.headerLine)
            header = l.cells;
    nameColumn_->clear();
    valueColumns_->clear();
    for (int c = 0; c < columns; ++c) {
        nameColumn_->addItem(columnText(c, header.value(c)), c);
        auto* item = new QListWidgetItem(columnText(c, header.value(c)), valueColumns_);
        item->setData(Qt::UserRole, c);
        item->setCheckState(layout.valueColumns.contains(c) ? Qt::Checked : Qt::Unchecked);
    }
    nameColumn_->setCurrentIndex(layout.nameColumn);
    // Each row of the file marked with what becomes of it.
    QHash<int, SkippedLine::Why> skipped;
    for (const SkippedLine& s : preview_.skipped)
        skipped.insert(s.line, s.why);
    const bool laidOut = preview_.error.isEmpty() || !preview_.skipped.isEmpty();
    for (int r = 0; r < rows_->rowCount(); ++r) {
        const int number = file.lines.at(r).number;
        QString state;
        bool grey = false;
        if (number == layout.headerLine) {
            state = QStringLiteral("başlık");
        } else if (skipped.contains(number)) {
            state = skipText(skipped.value(number));
            grey = true;
        } else if (laidOut) {
            state = QStringLiteral("veri");
        }
        rows_->item(r, 0)->setText(state);
        for (int c = 0; c < rows_->columnCount(); ++c) {
            QTableWidgetItem* item = rows_->item(r, c);
            if (!item)
                continue;
            QFont f = item->font();
            f.setBold(number == layout.headerLine);
            item->setFont(f);
            const bool chosen = c == 0 || c - 1 == layout.nameColumn || layout.valueColumns.contains(c - 1);
            item->setForeground(grey || !chosen ? QBrush(Qt::gray) : QBrush());
        }
    }
    rows_->resizeColumnsToContents();
    notes_->setText(preview_.skippedNotes.join(QLatin1Char('\n')));
    filling_ = false;
}

void ImportPreviewDialog::layoutChanged()
{
    if (filling_)
        return;
    ImportLayout layout;
    layout.headerLine = headerRow_->value();
    layout.nameColumn = nameColumn_->currentData().toInt();
    for (int i = 0; i < valueColumns_->count(); ++i)
        if (valueColumns_->item(i)->checkState() == Qt::Checked)
            layout.valueColumns << valueColumns_->item(i)->data(Qt::UserRole).toInt();
    choices_.layout = layout;
    remake();
}

void ImportPreviewDialog::remake()
{
    pending_ = false;
    if (!preview_.source)
        return;
    // The ticks of the new feeds carry over by name.
    for (const ImportNewFeed& f : preview_.newFeeds) {
        if (f.take)
            choices_.takenFeeds.insert(f.name);
        else
            choices_.takenFeeds.remove(f.name);
    }
    preview_ = previewSheetImport(preview_.source, choices_);
    choices_ = preview_.choices;
    if (rows_)
        fillLayout();
    fillTree();
}

void ImportPreviewDialog::fillTree()
{
    filling_ = true;
    tree_->clear();
    feedItems_.clear();
    columnItems_.clear();
    feedChoices_.clear();
    const ImportPreview& p = preview_;
    error_->setText(p.error);
    error_->setVisible(!p.error.isEmpty());
    if (apply_)
        apply_->setEnabled(p.error.isEmpty());

    auto* changes =
        new QTreeWidgetItem(tree_, {QStringLiteral("Değişecek değerler (eski -> yeni): %1").arg(p.changes.size())});
    for (const ImportChange& c : p.changes)
        new QTreeWidgetItem(changes, {c.listName.isEmpty() ? c.feed : c.feed + QStringLiteral(" (dosyada: ") + c.listName
                                                                   + QLatin1Char(')'),
                                      c.field, c.oldText.isEmpty() ? QStringLiteral("(boş)") : c.oldText, c.newText});
    new QTreeWidgetItem(tree_, {QStringLiteral("Aynı kalan değerler: %1").arg(p.unchanged)});
    if (!p.skippedNotes.isEmpty()) {
        auto* left = new QTreeWidgetItem(tree_, {QStringLiteral("Atlananlar")});
        for (const QString& note : p.skippedNotes)
            new QTreeWidgetItem(left, {note});
    }

    auto* feeds = new QTreeWidgetItem(
        tree_, {QStringLiteral("Tabloda olmayan yem maddeleri (işaretliler eklenir): %1").arg(p.newFeeds.size())});
    for (const ImportNewFeed& f : p.newFeeds) {
        QStringList values;
        for (const ImportNewFeed::Cell& cell : f.cells)
            values << cell.field + QLatin1Char('=') + cell.text;
        auto* item = new QTreeWidgetItem(
            feeds, {f.name, QStringLiteral("%1. satır").arg(f.line), QString(),
                    f.refusal.isEmpty() ? values.join(QStringLiteral(", ")) : QStringLiteral("Eklenemez: ") + f.refusal});
        item->setCheckState(0, f.take && f.refusal.isEmpty() ? Qt::Checked : Qt::Unchecked);
        if (!f.refusal.isEmpty())
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        feedItems_ << item;
        // The table's nearest names: one chosen takes the file's values.
        auto* choice = new QComboBox(tree_);
        choice->addItem(kNewFeedChoice);
        for (const QString& name : f.nearest)
            choice->addItem(QStringLiteral("= ") + name, name);
        choice->setEnabled(!f.nearest.isEmpty() && p.source);
        tree_->setItemWidget(item, 2, choice);
        const QString key = f.name;
        connect(choice, &QComboBox::currentIndexChanged, this, [this, choice, key](int) {
            const QString name = choice->currentData().toString();
            if (name.isEmpty())
                choices_.feedOf.remove(key);
            else
                choices_.feedOf.insert(key, name);
            QMetaObject::invokeMethod(this, [this] { remake(); }, Qt::QueuedConnection);
            pending_ = true;
        });
        feedChoices_ << choice;
    }
    auto* columns = new QTreeWidgetItem(
        tree_,
        {QStringLiteral("Tabloda olmayan besin maddeleri (işaretliler yeni kolon olur): %1").arg(p.newColumns.size())});
    for (const ImportNewColumn& n : p.newColumns) {
        QString why = n.refusal;
        why.replace(QLatin1Char('\n'), QLatin1Char(' '));
        auto* item = new QTreeWidgetItem(columns, {n.header, n.field, QString(),
                                                   why.isEmpty() ? QString() : QStringLiteral("Eklenemez: ") + why});
        item->setCheckState(0, n.take && n.refusal.isEmpty() ? Qt::Checked : Qt::Unchecked);
        if (!n.refusal.isEmpty())
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        columnItems_ << item;
    }
    tree_->expandAll();
    tree_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    filling_ = false;
}

void ImportPreviewDialog::treeItemChanged(QTreeWidgetItem* item)
{
    if (filling_)
        return;
    const int feed = feedItems_.indexOf(item);
    if (feed >= 0 && feed < preview_.newFeeds.size()) {
        ImportNewFeed& f = preview_.newFeeds[feed];
        f.take = item->checkState(0) == Qt::Checked && f.refusal.isEmpty();
        if (f.take)
            choices_.takenFeeds.insert(f.name);
        else
            choices_.takenFeeds.remove(f.name);
        preview_.choices.takenFeeds = choices_.takenFeeds;
        return;
    }
    const int column = columnItems_.indexOf(item);
    if (column >= 0 && column < preview_.newColumns.size()) {
        ImportNewColumn& n = preview_.newColumns[column];
        n.take = item->checkState(0) == Qt::Checked && n.refusal.isEmpty();
        const QString key = turkishNameKey(n.header);
        if (n.take)
            choices_.leftColumns.remove(key);
        else
            choices_.leftColumns.insert(key);
        if (preview_.source) {
            // Its values leave the list (or come back): made again once the
            // tick's signal is over.
            pending_ = true;
            QMetaObject::invokeMethod(this, [this] { if (pending_) remake(); }, Qt::QueuedConnection);
        }
    }
}

const ImportPreview& ImportPreviewDialog::preview()
{
    if (pending_)
        remake();
    return preview_;
}

void ImportPreviewDialog::takeChoices(ImportPreview& preview)
{
    if (pending_)
        remake();
    for (int i = 0; i < feedItems_.size() && i < preview_.newFeeds.size(); ++i)
        preview_.newFeeds[i].take = feedItems_.at(i)->checkState(0) == Qt::Checked;
    for (int i = 0; i < columnItems_.size() && i < preview_.newColumns.size(); ++i)
        preview_.newColumns[i].take = columnItems_.at(i)->checkState(0) == Qt::Checked;
    preview = preview_;
}

bool DialogImportPort::acceptImport(ImportPreview& preview)
{
    ImportPreviewDialog dialog(owner_, preview);
    if (runModal(dialog, runner_) != QDialog::Accepted)
        return false;
    dialog.takeChoices(preview);
    return true;
}

}  // namespace zeva
