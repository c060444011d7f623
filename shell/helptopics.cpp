/*
 * Holds three constant tables and the lookups over them: the window topics with their manual
 * pages, the dialog topics keyed by template name, and the window and dialog classes with how
 * their help keys reach a topic. helpPageOf turns a topic into a page. A topic that starts with
 * the dialog prefix is looked up in the dialog table, any other in the window table, and an
 * unknown one falls back to the index page. dialogHelpTopic builds those prefixed topics, and a
 * dialog without an entry asks for "HelpIndex" instead. The tables are static arrays handed out as
 * spans, so they live for the whole run.
 */
#include "shell/helptopics.h"

namespace zeva {

namespace {

// These topics are matched by exact string against what a window sends. Two topics may share a
// page: both matrix topics lead to referans-matris-penceresi.html. A page with "#part" opens at
// that part. The third column only says who sends the topic, and none of the lookups in this file
// read it.
constexpr HelpTopic kTopics[] = {
    {"HelpIndex", "index.html", "every window: \"&İndeks\" (F1)"},
    {"HelpContents", "icindekiler.html", "main window: \"İ&çindekiler\" (F2)"},
    {"HelpOnHelp", "yardim-kullanimi.html", "every window: \"Yardım &Kullanımı\" (F3)"},
    {"Yem Maddesi Verileri Girişi", "yem-maddesi-verileri.html", "YM_GIRISWIN"},
    {"Besin Maddesi Verileri Girişi", "besin-maddesi-verileri.html", "BM_GIRISWIN"},
    {"Aktif Matris Yazımı", "aktif-matris-yazimi.html", "AMAT_GIRISWIN"},
    {"Besin Maddesi Oranları", "besin-maddesi-oranlari.html", "BMO_GIRISWIN"},
    {"Havada Kuru Matris", "referans-matris-penceresi.html", "STDDATAWINDOW (as-fed matrix)"},
    {"Kuru Madde Esaslı Matris", "referans-matris-penceresi.html", "STDDATAWINDOW (dry-matter matrix)"},
    {"Kuru Madde Esaslı Matrise Ekle", "km-esasli-matrise-ekle.html", "ADD_KMM_WIN"},
    {"Rapor Editörü", "rapor-editoru.html", "PADWIN"},
    {"Fiyat / Limit Taraması", "tarama.html", "SweepWindow (the sweep's chart)"},
    {"Maliyet - Ayak İzi Eğrisi", "maliyet-ayak-izi.html", "FootprintCurveWindow"},
    {"Besin Maddesi Değişkenliği", "guvenli-formul.html#giris", "SafetyWindow"},
    {"Standart Sapmalar", "guvenli-formul.html#referans", "ReferenceVariabilityWindow"},
    {"Çoklu Karışım", "coklu-karisim.html#pencere", "PlanWindow"},
    {"Haftalık Satın Alma Planı", "coklu-karisim.html#donemler", "PlanPeriodsPart (the plan window's periods)"},
    {"Karbon Ayak İzi Faktörleri", "karbon-ayak-izi.html#faktorler", "CarbonFactorWindow"},
    {"Planın Karbon Ayak İzi", "coklu-karisim.html#ayak-izi", "PlanFootprintPart (the plan window's footprint)"},
};

// F1 in a dialog: the dialog's template name, and the page (and part) of the
// manual that tells about it.
constexpr HelpTopic kDialogTopics[] = {
    {"KYParmGir_Win", "parametre-giris.html", "Parametre Giriş (compound feed)"},
    {"GRParmGir_Win", "parametre-giris.html", "Parametre Giriş (daily ration)"},
    {"Tarama_Win", "tarama.html#diyalog", "Fiyat / Limit Taraması (the sweep's dialog)"},
    {"AChoice", "diyaloglar.html#secim", "ACHOICE"},
    {"MarkTopBot", "diyaloglar.html#secim", "MARKTOPBOT"},
    {"CB_HSec", "referans-matristen-al.html#eslestirme", "Eşleştirme Diyaloğu"},
    {"ColonMaths", "diyaloglar.html#kolon-aritmetigi", "Kolon Aritmetiği"},
    {"BM_Man_Win", "diyaloglar.html#ekle-sil", "Besin Maddesi Ekle-Sil"},
    {"MBM_Wind", "diyaloglar.html#makro", "Makro BM Yeni Değer Girişi"},
    {"VqFolderDialogWindow", "diyaloglar.html#yedekle", "RM Dosyası (dBF) Yedekle"},
    {"MarginDialog", "diyaloglar.html#sayfa-marji", "Sayfa Marjı"},
    {"WinTipOfDay", "diyaloglar.html#tuyo", "Günün Tüyosu"},
    {"ZvxHakkinda", "diyaloglar.html#hakkinda", "Hakkında..."},
    {"YeniDosyaWindow", "yeni-dosya.html", "Yeni..."},
    {"LogonDialog", "kullanicilar.html#giris", "Giriş"},
    {"NewPasswordDialog", "kullanicilar.html#degistir", "Kullanıcı Adı ve Parola Değişimi"},
    {"STipiSecW", "ihtiyac-modeli.html#sigir-tipi", "Sığır Tipi"},
    {"GrowCatleDW", "ihtiyac-modeli.html#genc", "Büyüyen Genç Sığır"},
    {"LactCatleDW", "ihtiyac-modeli.html#inek", "Gebe & Süt Veren İnek"},
    {"MatBulDW", "ihtiyac-modeli.html#boga", "Ergin Boğa"},
    {"DiagnosisWeightsDialog", "gevsetme.html#oncelik", "Gevşetme Öncelikleri"},
    {"MethaneDialog", "metan.html#pencere", "Metan Salımı"},
    {"ImportPreviewDialog", "fiyat-guncelleme.html#onizleme", "the preview of Fiyat Listesi Al, Analiz Sonuçlarını Al"},
    {"SheetChoiceDialog", "tablo-dosyalari.html#okuma", "Sayfa Seç"},
    {"RepriceDialog", "fiyat-guncelleme.html#toplu", "Toplu Fiyat Güncelleme"},
    {"PriceLayoutDialog", "fiyat-guncelleme.html#tablo-duzeni", "Fiyat Listesinin Düzeni"},
    {"NpBalanceDialog", "diger-raporlar.html#azot-fosfor", "Azot ve Fosfor Dengesi"},
    {"SupplierMapWindow", "fiyat-guncelleme.html#eslestirmeler", "Tedarikçi Eşleştirmeleri"},
    {"CarbonCapDialog", "karbon-ayak-izi.html#rapor", "Karbon Ayak İzi Raporu"},
    {"CurveRowDialog", "maliyet-ayak-izi.html#metan", "Maliyet Eğrisi (a daily ration's curve: CO2e or methane)"},
    {"LibraryConnectDialog", "kutuphane.html#baglan", "Kütüphaneye Bağlan"},
    {"LibraryPasswordDialog", "kutuphane.html#parola", "Kütüphane Parolası"},
    {"LibraryPublishDialog", "kutuphane.html#gonder", "Kütüphaneye Gönder"},
    {"LibraryBrowseDialog", "kutuphane.html#ac", "Kütüphaneden Aç, Sürümleri Karşılaştır, Sürüm Onayla"},
    {"LibraryHistoryDialog", "kutuphane.html#gecmis", "Geçmiş"},
    {"LibraryTextDialog", "kutuphane.html#karsilastir", "the comparison of two versions"},
    {"LibraryProgressBox", "kutuphane.html#iptal", "Kütüphane (the box while the server works)"},
};

// windowClassHelpOf matches each class name here without its namespace. For Menu and Own the topic
// is a kTopics entry. For Dialog it is a template name looked up in kDialogTopics; a name missing
// there, such as SplashScreen, ends at the index. For Inside it is the class name of the window
// whose help the part borrows, and Base carries none. Two classes can share one dialog topic, as
// WINTIPOFDAY and WTIPOFDAY do. The scan returns the first match, so if a name were listed twice,
// its later row would never be found.
constexpr WindowClassHelp kWindowClasses[] = {
    // The main window and the child windows with menus of their own.
    {"STANDARDSHELLWINDOW", HelpKeys::Menu, "HelpContents"},
    {"ProblemEntryWindow", HelpKeys::Base, nullptr},
    {"TableEntryWindow", HelpKeys::Base, nullptr},
    {"YM_GIRISWIN", HelpKeys::Menu, "Yem Maddesi Verileri Girişi"},
    {"BM_GIRISWIN", HelpKeys::Menu, "Besin Maddesi Verileri Girişi"},
    {"BMO_GIRISWIN", HelpKeys::Menu, "Besin Maddesi Oranları"},
    {"AMAT_GIRISWIN", HelpKeys::Menu, "Aktif Matris Yazımı"},
    {"STDDATAWINDOW", HelpKeys::Menu, "Havada Kuru Matris"},
    {"ADD_KMM_WIN", HelpKeys::Menu, "Kuru Madde Esaslı Matrise Ekle"},
    {"PADWIN", HelpKeys::Menu, "Rapor Editörü"},
    {"PadRuler", HelpKeys::Inside, "PADWIN"},
    // The window that tells its controls of the mouse pointer: the program
    // makes none of its own, F2 there is the contents.
    {"NEWDATAWINDOW", HelpKeys::Menu, "HelpContents"},
    // The windows without a menu of their own.
    {"SweepWindow", HelpKeys::Own, "Fiyat / Limit Taraması"},
    {"FootprintCurveWindow", HelpKeys::Own, "Maliyet - Ayak İzi Eğrisi"},
    {"VariabilityGridWindow", HelpKeys::Base, nullptr},
    {"SafetyWindow", HelpKeys::Own, "Besin Maddesi Değişkenliği"},
    {"ReferenceVariabilityWindow", HelpKeys::Own, "Standart Sapmalar"},
    {"PlanWindow", HelpKeys::Own, "Çoklu Karışım"},
    {"PlanPeriodsPart", HelpKeys::Own, "Haftalık Satın Alma Planı"},
    {"CarbonFactorWindow", HelpKeys::Own, "Karbon Ayak İzi Faktörleri"},
    {"PlanFootprintPart", HelpKeys::Own, "Planın Karbon Ayak İzi"},
    {"HelpWindow", HelpKeys::Own, "HelpOnHelp"},
    // The dialogs.
    {"TemplateDialog", HelpKeys::Base, nullptr},
    {"NEWDIALOGWINDOW", HelpKeys::Base, nullptr},
    {"ParamDialog", HelpKeys::Base, nullptr},
    {"RequirementInputDialog", HelpKeys::Base, nullptr},
    {"KYPARMGIR_WIN", HelpKeys::Dialog, "KYParmGir_Win"},
    {"GRPARMGIR_WIN", HelpKeys::Dialog, "GRParmGir_Win"},
    {"SweepDialog", HelpKeys::Dialog, "Tarama_Win"},
    {"ACHOICE", HelpKeys::Dialog, "AChoice"},
    {"MARKTOPBOT", HelpKeys::Dialog, "MarkTopBot"},
    {"CB_HSEC", HelpKeys::Dialog, "CB_HSec"},
    {"COLONMATHS", HelpKeys::Dialog, "ColonMaths"},
    {"BM_MAN_WIN_DIALOG", HelpKeys::Dialog, "BM_Man_Win"},
    {"MBM_WIND", HelpKeys::Dialog, "MBM_Wind"},
    {"VQFOLDERDIALOGWINDOW", HelpKeys::Dialog, "VqFolderDialogWindow"},
    {"MARGINDIALOG", HelpKeys::Dialog, "MarginDialog"},
    {"WINTIPOFDAY", HelpKeys::Dialog, "WinTipOfDay"},
    {"WTIPOFDAY", HelpKeys::Dialog, "WinTipOfDay"},
    {"ZVXHAKKINDA", HelpKeys::Dialog, "ZvxHakkinda"},
    {"YENIDOSYAWINDOW", HelpKeys::Dialog, "YeniDosyaWindow"},
    {"LOGONDIALOG", HelpKeys::Dialog, "LogonDialog"},
    {"NEWPASSWORDDIALOG", HelpKeys::Dialog, "NewPasswordDialog"},
    {"STIPISECW", HelpKeys::Dialog, "STipiSecW"},
    {"GROWCATLEDW", HelpKeys::Dialog, "GrowCatleDW"},
    {"LACTCATLEDW", HelpKeys::Dialog, "LactCatleDW"},
    {"MATBULDW", HelpKeys::Dialog, "MatBulDW"},
    // Dialogs the manual has no page for: the index.
    {"SPLASHSCREEN", HelpKeys::Dialog, "SplashScreen"},
    {"ACTALERT", HelpKeys::Dialog, "ActAlert"},
    {"DLGPECALENDAR", HelpKeys::Dialog, "DLGPECALENDAR"},
    {"NEWDATADIALOG", HelpKeys::Dialog, "NEWDATADIALOG"},
    // The dialogs added beside the original ones.
    {"DiagnosisWeightsDialog", HelpKeys::Dialog, "DiagnosisWeightsDialog"},
    {"MethaneDialog", HelpKeys::Dialog, "MethaneDialog"},
    {"ImportPreviewDialog", HelpKeys::Dialog, "ImportPreviewDialog"},
    {"SheetChoiceDialog", HelpKeys::Dialog, "SheetChoiceDialog"},
    {"RepriceDialog", HelpKeys::Dialog, "RepriceDialog"},
    {"PriceLayoutDialog", HelpKeys::Dialog, "PriceLayoutDialog"},
    {"NpBalanceDialog", HelpKeys::Dialog, "NpBalanceDialog"},
    {"SupplierMapWindow", HelpKeys::Dialog, "SupplierMapWindow"},
    {"CarbonCapDialog", HelpKeys::Dialog, "CarbonCapDialog"},
    {"CurveRowDialog", HelpKeys::Dialog, "CurveRowDialog"},
    {"LibraryConnectDialog", HelpKeys::Dialog, "LibraryConnectDialog"},
    {"LibraryPasswordDialog", HelpKeys::Dialog, "LibraryPasswordDialog"},
    {"LibraryPublishDialog", HelpKeys::Dialog, "LibraryPublishDialog"},
    {"LibraryBrowseDialog", HelpKeys::Dialog, "LibraryBrowseDialog"},
    {"LibraryHistoryDialog", HelpKeys::Dialog, "LibraryHistoryDialog"},
    {"LibraryTextDialog", HelpKeys::Dialog, "LibraryTextDialog"},
    {"LibraryProgressBox", HelpKeys::Dialog, "LibraryProgressBox"},
    // The rows-and-columns panel of the import preview (and of the price
    // list's layout dialog).
    {"SheetLayoutPanel", HelpKeys::Inside, "ImportPreviewDialog"},
};

}  // namespace

// Each span views a static constexpr array, so it stays valid for the whole run, and its size is
// the table's entry count.
std::span<const HelpTopic> helpTopics()
{
    return kTopics;
}

std::span<const HelpTopic> dialogHelpTopics()
{
    return kDialogTopics;
}

std::span<const WindowClassHelp> windowClassHelp()
{
    return kWindowClasses;
}

const WindowClassHelp* windowClassHelpOf(const QString& className)
{
    // section with -1 keeps the text after the last "::", so "zeva::PADWIN" and "PADWIN" both
    // become "PADWIN"; a name without "::" stays whole.
    const QString name = className.section(QStringLiteral("::"), -1);
    // A linear scan with an exact, case-sensitive comparison: "PadWin" would not find the "PADWIN"
    // row.
    for (const WindowClassHelp& c : kWindowClasses)
        if (name == QLatin1String(c.className))
            return &c;
    // Callers must check for null before reading keys or topic.
    return nullptr;
}

QString helpPageOf(const QString& topic)
{
    // A dialog topic such as "Dialog:Tarama_Win" is stripped to "Tarama_Win" and searched only
    // among the dialogs. So a prefixed topic never reaches kTopics, even if its rest matches a
    // window topic.
    if (topic.startsWith(kDialogTopicPrefix)) {
        const QString name = topic.mid(kDialogTopicPrefix.size());
        for (const HelpTopic& t : kDialogTopics)
            if (name == QString::fromUtf8(t.topic))
                return QString::fromUtf8(t.page);
        // A prefixed topic whose dialog has no entry, such as "Dialog:SplashScreen", also gets the
        // index page.
        return kHelpIndexPage;
    }
    // Window topics are compared whole: "HelpContents" gives icindekiler.html, and "Havada Kuru
    // Matris" gives referans-matris-penceresi.html.
    for (const HelpTopic& t : kTopics)
        if (topic == QString::fromUtf8(t.topic))
            return QString::fromUtf8(t.page);
    // Any topic neither table knows lands on the index page instead of failing.
    return kHelpIndexPage;
}

QString dialogHelpTopic(const QString& dialogName)
{
    // Only a template name that has a dialog page gets the prefixed topic. "Tarama_Win" gives
    // "Dialog:Tarama_Win", which helpPageOf then turns into tarama.html#diyalog.
    for (const HelpTopic& t : kDialogTopics)
        if (dialogName == QString::fromUtf8(t.topic))
            return kDialogTopicPrefix + dialogName;
    // Any other template name, such as "SplashScreen", gets the plain index topic, which
    // helpPageOf maps to index.html through kTopics.
    return QStringLiteral("HelpIndex");
}

}  // namespace zeva
