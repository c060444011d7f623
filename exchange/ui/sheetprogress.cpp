#include "exchange/ui/sheetprogress.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProgressDialog>

namespace zeva {

SheetReadProgress::SheetReadProgress(QWidget* owner, const QString& path) : owner_(owner), path_(path) {}

SheetReadProgress::~SheetReadProgress() = default;

bool SheetReadProgress::tell(qint64 done, qint64 total)
{
    if (cancelled_)
        return false;
    if (!box_) {
        box_ = std::make_unique<QProgressDialog>(owner_);
        box_->setObjectName(QStringLiteral("SheetReadProgress"));
        box_->setWindowTitle(QStringLiteral("Tablo Okunuyor"));
        box_->setLabelText(path_.isEmpty() ? QStringLiteral("Tablo dosyası okunuyor...")
                                           : QStringLiteral("%1 okunuyor...").arg(QFileInfo(path_).fileName()));
        box_->setCancelButtonText(QStringLiteral("İptal"));
        box_->setRange(0, 1000);
        box_->setWindowModality(Qt::WindowModal);
        box_->setAutoClose(false);
        box_->setAutoReset(false);
        // Shown only when the read takes longer than a second.
        box_->setMinimumDuration(1000);
        box_->setValue(0);
    }
    box_->setValue(int(qBound<qint64>(0, total > 0 ? done * 1000 / total : 0, qint64(999))));
    // Until the window-modal box shows, the windows draw but take no keys or
    // clicks: nothing may close the table read into or start a second read.
    QCoreApplication::processEvents(box_->isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    cancelled_ = box_->wasCanceled();
    return !cancelled_;
}

}  // namespace zeva
