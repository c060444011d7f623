#include "exchange/ui/sheetlayoutpanel.h"

#include "exchange/refimport.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zeva {

namespace {

// The rows of the file shown at most (the rest are read all the same).
constexpr int kLayoutShownRows = 500;

QString layoutSkipText(SkippedLine::Why why)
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
    case SkippedLine::Why::Total:
        return QStringLiteral("toplam: atlanır");
    case SkippedLine::Why::LeftOut:
        return QStringLiteral("dışarıda bırakıldı");
    }
    return QString();
}

QString layoutColumnText(int column, const QString& header)
{
    const QString h = header.trimmed();
    return h.isEmpty() ? QStringLiteral("%1. kolon").arg(column + 1)
                       : QStringLiteral("%1. kolon: %2").arg(column + 1).arg(h);
}

}  // namespace

SheetLayoutPanel::SheetLayoutPanel(QWidget* parent, ImportKind kind, const ListFile& rows)
    : QWidget(parent), kind_(kind), file_(rows)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Dosyanın satırları:"), this));
    rows_ = new QTableWidget(this);
    rows_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(rows_, 1);
    auto* form = new QFormLayout;
    headerRow_ = new QSpinBox(this);
    headerRow_->setSpecialValueText(QStringLiteral("yok"));
    form->addRow(QStringLiteral("Başlık satırı:"), headerRow_);
    nameColumn_ = new QComboBox(this);
    form->addRow(QStringLiteral("Yem maddesi adı kolonu:"), nameColumn_);
    valueColumns_ = new QListWidget(this);
    valueColumns_->setMaximumHeight(110);
    form->addRow(kind == ImportKind::Prices ? QStringLiteral("Fiyat kolonu:") : QStringLiteral("Besin maddesi kolonları:"),
                 valueColumns_);
    layout->addLayout(form);
    notes_ = new QLabel(this);
    notes_->setWordWrap(true);
    layout->addWidget(notes_);

    const int columns = columnCountOf(file_);
    const int shown = std::min(static_cast<int>(file_.lines.size()), kLayoutShownRows);
    rows_->setColumnCount(columns + 1);
    rows_->setRowCount(shown);
    QStringList heads{QStringLiteral("Durum")};
    for (int c = 0; c < columns; ++c)
        heads << QString::number(c + 1);
    rows_->setHorizontalHeaderLabels(heads);
    QStringList numbers;
    for (int r = 0; r < shown; ++r) {
        const ListLine& line = file_.lines.at(r);
        numbers << QString::number(line.number);
        rows_->setItem(r, 0, new QTableWidgetItem);
        for (int c = 0; c < line.cells.size(); ++c)
            rows_->setItem(r, c + 1, new QTableWidgetItem(line.cells.at(c)));
    }
    rows_->setVerticalHeaderLabels(numbers);
    headerRow_->setRange(0, file_.lines.isEmpty() ? 0 : file_.lines.last().number);

    connect(headerRow_, &QSpinBox::valueChanged, this, [this] {
        if (!filling_)
            emit layoutChanged();
    });
    connect(nameColumn_, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            emit layoutChanged();
    });
    connect(valueColumns_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (filling_)
            return;
        if (kind_ == ImportKind::Prices && item->checkState() == Qt::Checked) {
            // One price column: ticking one unticks the other.
            filling_ = true;
            for (int i = 0; i < valueColumns_->count(); ++i)
                if (valueColumns_->item(i) != item)
                    valueColumns_->item(i)->setCheckState(Qt::Unchecked);
            filling_ = false;
        }
        emit layoutChanged();
    });
}

void SheetLayoutPanel::offerLeavingOut()
{
    if (leaveOut_)
        return;
    leaveOut_ = new QPushButton(QStringLiteral("Satırı dışarıda bırak"), this);
    leaveOut_->setAutoDefault(false);
    static_cast<QVBoxLayout*>(QWidget::layout())->insertWidget(2, leaveOut_, 0, Qt::AlignLeft);
    connect(rows_, &QTableWidget::currentCellChanged, this, [this] { updateLeaveOut(); });
    connect(leaveOut_, &QPushButton::clicked, this, [this] {
        const int r = rows_->currentRow();
        if (r < 0 || r >= file_.lines.size())
            return;
        const int number = file_.lines.at(r).number;
        if (leftOut_.contains(number))
            leftOut_.removeAll(number);
        else
            leftOut_ << number;
        std::sort(leftOut_.begin(), leftOut_.end());
        updateLeaveOut();
        emit leftOutChanged();
    });
    updateLeaveOut();
}

void SheetLayoutPanel::updateLeaveOut()
{
    if (!leaveOut_)
        return;
    const int r = rows_->currentRow();
    const bool any = r >= 0 && r < file_.lines.size();
    leaveOut_->setEnabled(any);
    leaveOut_->setText(any && leftOut_.contains(file_.lines.at(r).number) ? QStringLiteral("Satırı geri al")
                                                                            : QStringLiteral("Satırı dışarıda bırak"));
}

ImportLayout SheetLayoutPanel::layout() const
{
    ImportLayout layout;
    layout.headerLine = headerRow_->value();
    layout.nameColumn = nameColumn_->currentData().toInt();
    for (int i = 0; i < valueColumns_->count(); ++i)
        if (valueColumns_->item(i)->checkState() == Qt::Checked)
            layout.valueColumns << valueColumns_->item(i)->data(Qt::UserRole).toInt();
    return layout;
}

void SheetLayoutPanel::showLayout(const ImportLayout& layout, const QList<SkippedLine>& skipped,
                                  const QStringList& notes, bool laidOut)
{
    filling_ = true;
    const int columns = columnCountOf(file_);
    headerRow_->setValue(layout.headerLine);
    QStringList header;
    for (const ListLine& l : file_.lines)
        if (l.number == layout.headerLine)
            header = l.cells;
    nameColumn_->clear();
    valueColumns_->clear();
    for (int c = 0; c < columns; ++c) {
        nameColumn_->addItem(layoutColumnText(c, header.value(c)), c);
        auto* item = new QListWidgetItem(layoutColumnText(c, header.value(c)), valueColumns_);
        item->setData(Qt::UserRole, c);
        item->setCheckState(layout.valueColumns.contains(c) ? Qt::Checked : Qt::Unchecked);
    }
    nameColumn_->setCurrentIndex(layout.nameColumn);
    // Each row of the file marked with what becomes of it.
    QHash<int, SkippedLine::Why> left;
    for (const SkippedLine& s : skipped)
        left.insert(s.line, s.why);
    for (int r = 0; r < rows_->rowCount(); ++r) {
        const int number = file_.lines.at(r).number;
        QString state;
        bool grey = false;
        if (number == layout.headerLine) {
            state = QStringLiteral("başlık");
        } else if (left.contains(number)) {
            state = layoutSkipText(left.value(number));
            grey = true;
        } else if (laidOut) {
            state = QStringLiteral("veri");
        }
        // A row the file hides is marked whatever becomes of it.
        if (file_.lines.at(r).hidden)
            state = state.isEmpty() ? QStringLiteral("gizli satır") : state + QStringLiteral(" (gizli satır)");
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
    notes_->setText(notes.join(QLatin1Char('\n')));
    filling_ = false;
}

}  // namespace zeva
