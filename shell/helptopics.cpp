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

}  // namespace

std::span<const HelpTopic> helpTopics()
{
    return kTopics;
}

QString helpPageOf(const QString& topic)
{
    for (const HelpTopic& t : kTopics)
        if (topic == QString::fromUtf8(t.topic))
            return QString::fromUtf8(t.page);
    return kHelpIndexPage;
}

}  // namespace zeva
