// zeva-screenshots OUTPUT_DIR [DATA_DIR]
//
// Makes the manual's pictures from the program itself: the main window wired
// as the program wires it, on the example problems installed into a folder of
// its own (with settings and cache of its own too), each window and dialog
// opened the way the user opens it and saved as a PNG into OUTPUT_DIR. The
// examples go into DATA_DIR, an absolute path of a folder that does not exist
// yet, whose name the pictures then show (make-screenshots.sh gives one of a
// user's home, made for the run only); without it, into a temporary folder.
// Run it on a display (make-screenshots.sh starts a virtual one).

#include "core/activeproblem.h"
#include "core/ui/paramdialogs.h"
#include "core/ui/sweepwindow.h"
#include "editing/ui/entrywindowopeners.h"
#include "platform/outputguard.h"
#include "platform/settingsstore.h"
#include "platform/ui/accesskeys.h"
#include "platform/ui/helpwindow.h"
#include "platform/ui/programicons.h"
#include "refmatrix/ui/refmatrixopeners.h"
#include "reports/ui/reportpads.h"
#include "reports/ui/sweepcommands.h"
#include "reports/ui/textreportcommands.h"
#include "requirements/ui/requirementcommands.h"
#include "requirements/ui/requirementdialogs.h"
#include "shell/app/programwiring.h"
#include "platform/ui/controls.h"
#include "shell/menustate.h"
#include "shell/ui/application.h"
#include "shell/ui/qtuserport.h"
#include "shell/ui/shellmenu.h"
#include "shell/ui/standardshellwindow.h"
#include "tools/datasetup.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

using namespace zeva;

QString outputDir;
int failures = 0;

void settle(int ms = 150)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::processEvents();
}

// A top-level window's title bar as the style draws one (the virtual display
// has no window manager to draw it): the window's icon, title and buttons.
QImage withTitleBar(QWidget* window, const QImage& body)
{
    QStyleOptionTitleBar opt;
    opt.initFrom(window);
    opt.text = window->windowTitle();
    opt.icon = window->windowIcon().isNull() ? QApplication::windowIcon() : window->windowIcon();
    opt.titleBarFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    if (!qobject_cast<QDialog*>(window))
        opt.titleBarFlags |= Qt::WindowMinMaxButtonsHint;
    opt.titleBarState = Qt::WindowActive;
    opt.state |= QStyle::State_Active;
    opt.subControls = QStyle::SC_All;
    QStyle* style = window->style();
    const int height = style->pixelMetric(QStyle::PM_TitleBarHeight, &opt, window);
    opt.rect = QRect(0, 0, body.width(), height);
    QImage image(body.width(), body.height() + height, QImage::Format_RGB32);
    image.fill(window->palette().color(QPalette::Window));
    QPainter painter(&image);
    style->drawComplexControl(QStyle::CC_TitleBar, &opt, &painter, window);
    painter.drawImage(0, height, body);
    painter.end();
    return image;
}

// Saves what the widget shows (a top-level window with its title bar); in
// 256 colours, which keeps the pictures of the program's flat windows small.
void save(QWidget* widget, const char* name)
{
    settle();
    QImage image = widget->grab().toImage();
    if (widget->isWindow())
        image = withTitleBar(widget, image);
    image = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    const QString file = QDir(outputDir).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    QBuffer png;
    png.open(QIODevice::ReadWrite);
    if (image.isNull() || !image.save(&png, "PNG", 9)
        || !writeOutputFile({QStringLiteral("ekran görüntüsü"), file}, png.data())) {
        std::fprintf(stderr, "zeva-screenshots: cannot save %s\n", qPrintable(file));
        ++failures;
        return;
    }
    std::printf("%s\n", qPrintable(file));
}

void choose(STANDARDSHELLWINDOW& w, int id)
{
    ShellMenu* menu = w.mainMenu();
    QAction* action = menu ? menu->action(id) : nullptr;
    if (!action || !action->isEnabled()) {
        std::fprintf(stderr, "zeva-screenshots: menu item %d is not available\n", id);
        ++failures;
        return;
    }
    action->trigger();
    settle();
}

void closeChildren(STANDARDSHELLWINDOW& w)
{
    w.mdiArea()->closeAllSubWindows();
    settle();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: zeva-screenshots OUTPUT_DIR [DATA_DIR]\n");
        return 2;
    }
    // Nothing of the user's is read or written: data, settings and cache
    // live in a folder of the run's own.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/zeva-XXXXXX"));
    QTemporaryDir cache;
    if (!home.isValid() || !cache.isValid())
        return 1;
    QString data = home.path();
    if (argc == 3) {
        data = QDir::cleanPath(QString::fromLocal8Bit(argv[2]));
        if (!QDir::isAbsolutePath(data) || QFileInfo::exists(data)) {
            std::fprintf(stderr, "zeva-screenshots: %s is not the absolute path of a new folder\n", argv[2]);
            return 2;
        }
    }
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));

    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("zeva"));
    installQtTurkish();
    installAccessKeys();
    // Every window without an icon of its own carries the program's, as the
    // program's start sets it.
    QApplication::setWindowIcon(ZVXTOD());
    outputDir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(outputDir);

    auto store = std::make_shared<MemorySettingsStore>();
    setSettingsStore(store);
    QDir().mkpath(data + QStringLiteral("/Data"));
    SetupResult setup;
    QString error;
    if (!seedSampleData(QStringLiteral(ZEVA_SAMPLE_DATA_DIR), data, &setup, &error)) {
        std::fprintf(stderr, "zeva-screenshots: %s\n", qPrintable(error));
        return 1;
    }
    G().CDATAPATH = data;
    G().LLOGON = G().LSHOWTIPS = G().LSHOWLOGO = false;

    auto window = std::make_unique<STANDARDSHELLWINDOW>();
    STANDARDSHELLWINDOW& w = *window;
    wireProgramWindow(w);
    w.qtPort()->setToneWait(false);
    // The boxes of the commands: the parameter dialog is pictured and
    // confirmed as it stands, every other box answered with its default.
    w.qtPort()->setDialogRunner([](QDialog& d) {
        d.open();
        settle();
        if (auto* params = qobject_cast<KYPARMGIR_WIN*>(&d)) {
            save(params, "parametre-giris");
            params->pbTamam->click();
            return d.result();
        }
        if (auto* box = qobject_cast<QMessageBox*>(&d)) {
            std::fprintf(stderr, "zeva-screenshots: box \"%s\"\n", qPrintable(box->text()));
            if (QAbstractButton* b = box->defaultButton())
                b->click();
            else
                d.accept();
            return d.result();
        }
        d.reject();
        return d.result();
    });
    w.resize(900, 620);
    w.show();
    w.activateWindow();
    settle(400);

    // The broiler's compound feed, opened by its full name as the file
    // manager opens it.
    QDir::setCurrent(data);
    if (!w.DOOPENFILE(data + QStringLiteral("/Data/BROYLER.ZVF"))) {
        std::fprintf(stderr, "zeva-screenshots: cannot open the broiler example\n");
        return 1;
    }
    settle();
    save(&w, "ana-pencere");

    const struct {
        int item;
        const char* name;
    } entryWindows[] = {
        {3537, "yem-maddesi-verileri"},
        {3538, "besin-maddesi-verileri"},
        {3539, "aktif-matris-yazimi"},
        {3540, "besin-maddesi-oranlari"},
    };
    for (const auto& e : entryWindows) {
        choose(w, e.item);
        save(&w, e.name);
        closeChildren(w);
    }

    // "Yem &Formülü": the parameter dialog, then the report in the pad.
    choose(w, 3550);
    closeChildren(w);
    choose(w, 3562);  // "Rapor &Editörü\tCtrl+E"
    if (QMdiSubWindow* pad = w.mdiArea()->activeSubWindow())
        pad->showMaximized();
    save(&w, "rapor-editoru");
    closeChildren(w);

    // The as-fed reference matrix in its window.
    choose(w, 3567);  // "&Havada Kuru"
    choose(w, 3572);  // "&Matris Yazımı"
    save(&w, "referans-matris");
    closeChildren(w);

    // The sweep of maize's price from 8 to 14 in 60 steps, its chart window
    // filling a larger main window.
    w.setDialogRunner([](QDialog& d) {
        auto* sweep = qobject_cast<SweepDialog*>(&d);
        if (!sweep)
            return int(QDialog::Rejected);
        sweep->CBHEDEF->setCurrentIndex(sweep->CBHEDEF->findText(QStringLiteral("MISIR fiyatı")));
        sweep->BASLANGIC->setText(QStringLiteral("8"));
        sweep->BITIS->setText(QStringLiteral("14"));
        sweep->ADIMSAYISI->setText(QStringLiteral("60"));
        sweep->pbTamam->click();
        return sweep->result();
    });
    w.resize(1100, 760);
    settle();
    choose(w, ITEM_TARAMA);  // "Fiyat / Limit &Taraması..."
    if (QMdiSubWindow* chart = w.mdiArea()->activeSubWindow(); chart && qobject_cast<SweepWindow*>(chart->widget())) {
        chart->showMaximized();
        save(&w, "tarama");
    } else {
        std::fprintf(stderr, "zeva-screenshots: the sweep window did not open\n");
        ++failures;
    }
    closeChildren(w);
    w.resize(900, 620);
    settle();

    // The pregnant and lactating cow's dialog of the requirement estimate.
    {
        LACTCATLEDW cow(&w, *w.qtPort());
        cow.show();
        save(&cow, "sut-sigiri-ihtiyaclari");
        cow.hide();
    }

    // The help window on its contents.
    choose(w, 3578);  // "İ&çindekiler\tF2"
    HelpWindow* help = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* h = qobject_cast<HelpWindow*>(top); h && h->isVisible())
            help = h;
    if (help) {
        help->resize(900, 600);
        save(help, "yardim-penceresi");
    } else {
        std::fprintf(stderr, "zeva-screenshots: the help window did not open\n");
        ++failures;
    }

    window.reset();
    return failures == 0 ? 0 : 1;
}
