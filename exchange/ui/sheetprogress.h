#pragma once
// The progress of a spreadsheet's read in the import windows: a read that
// takes longer than a second shows a box with how far it is and "İptal",
// which stops the read (the import then changes nothing).

#include "exchange/sheet.h"

#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

namespace zeva {

class SheetReadProgress {
public:
    SheetReadProgress(QWidget* owner, const QString& path);
    ~SheetReadProgress();
    SheetReadProgress(const SheetReadProgress&) = delete;
    SheetReadProgress& operator=(const SheetReadProgress&) = delete;

    // What the reader is given; answers FALSE once İptal was pressed.
    bool tell(qint64 done, qint64 total);
    SheetProgress callback()
    {
        return [this](qint64 done, qint64 total) { return tell(done, total); };
    }
    bool cancelled() const { return cancelled_; }
    // The box, once it was made (the first call); for tests.
    QProgressDialog* box() const { return box_.get(); }

private:
    QWidget* owner_;
    QString path_;
    std::unique_ptr<QProgressDialog> box_;
    bool cancelled_ = false;
};

}  // namespace zeva
