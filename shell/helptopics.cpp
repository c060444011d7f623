#include "shell/helptopics.h"

namespace zeva {

namespace {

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
};

}  // namespace

std::span<const HelpTopic> helpTopics()
{
    return kTopics;
}

std::span<const HelpTopic> dialogHelpTopics()
{
    return kDialogTopics;
}

QString helpPageOf(const QString& topic)
{
    if (topic.startsWith(kDialogTopicPrefix)) {
        const QString name = topic.mid(kDialogTopicPrefix.size());
        for (const HelpTopic& t : kDialogTopics)
            if (name == QString::fromUtf8(t.topic))
                return QString::fromUtf8(t.page);
        return kHelpIndexPage;
    }
    for (const HelpTopic& t : kTopics)
        if (topic == QString::fromUtf8(t.topic))
            return QString::fromUtf8(t.page);
    return kHelpIndexPage;
}

QString dialogHelpTopic(const QString& dialogName)
{
    for (const HelpTopic& t : kDialogTopics)
        if (dialogName == QString::fromUtf8(t.topic))
            return kDialogTopicPrefix + dialogName;
    return QStringLiteral("HelpIndex");
}

}  // namespace zeva
