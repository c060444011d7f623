/*
 * Defines three more menu tables in the same form as the shell menus. The first is a one-popup
 * editing menu with keys. The second has three popups, a toolbar, help keys and one greyed item.
 * The third is a single popup with no toolbar, keys or greyed list. Each accessor returns a
 * MenuTable built once as a function-local static over these constexpr arrays.
 */
#include "resources/refmenus.h"

namespace zeva::res {

namespace {

using namespace build;

// Ids 5850 to 5863 belong to this table alone, but 3640 and 3641 repeat both the ids and the
// symbols of the same two items in kStandardShellMenu's Yazım popup.
constexpr MenuEntry kDwContMenu[] = {
    popup(5850, "&Yazım", "EDIT", "Yem maddelerinin besin maddesi muhtevaları yazımı", "Edit"),
    item(5851, "&Başa Git\tCtrl+Home", "GOTOP", "İlk kayda konumlan", "GoTop"),
    item(5852, "&Öncekine Git", "SKIPPREVIOUS", "Önceki kayda konumlan", "SkipPrevious"),
    item(5853, "Son&rakine Git", "SKIPNEXT", "Sonraki kayda konumlan", "SkipNext"),
    item(5854, "&Sona Git\tCtrl+End", "GOBOTTOM", "Son kayda konumlan", "GoBottom"),
    sep(),
    item(5856, "Yem Maddesi &Ekle\tF5", "APPEND", "Yeni yem maddesi ekle", "Append"),
    item(5857, "Yem Maddesi  S&il\tF6", "RMDELETE", "Seçili yem maddesini sil", "Delete"),
    sep(),
    item(5859, "Kolon &Dondur", "PBSPLIT", "Kolon dondur"),
    item(5860, "Kolon &Aritmetiği", "COLMATHBM", "Seçili kolona dörtişlem uygula"),
    item(5861, "Besin Maddesi &Bağla", "BMBAGLA",
         "Bir satır boyunca bir BM'ye bağlı olarak muhtevaları değiştir"),
    sep(),
    item(5863, "&Kapat", "CLOSE", "Referans matris penceresini kapat"),
    sep(),
    item(3640, "Tablo Dosyasına &Aktar...", "TABLOKAYDET", "Tabloyu .xlsx, .ods ya da .csv dosyası olarak kaydet"),
    item(3641, "B&lok Yapıştır\tCtrl+Shift+V", "BLOKYAPISTIR",
         "Panodaki hesap tablosu bloğunu seçili hücreden başlayarak yapıştır"),
    end(),
};

// Binds the keys shown in the captions of 5851, 5854, 5856, 5857 and 3641. The record moves 5852
// and 5853 get no key, and this table has no plain Ctrl+V.
constexpr AccelEntry kDwContMenuAccelerator[] = {
    {true, Qt::Key_Home, 5851},
    {true, Qt::Key_End, 5854},
    {false, Qt::Key_F5, 5856},
    {false, Qt::Key_F6, 5857},
    {true, Qt::Key_V, 3641, true},
};

// The Kapat item 6129 sends PBIPTAL rather than CLOSE, which is the symbol the standard shell menu
// uses for its Kapat.
constexpr MenuEntry kRmeMenu[] = {
    popup(6125, "&Pencere", "WINDOW", "Alt pencereleri düzenle"),
    item(6126, "&Küçült", "WINDOWCASCADE", "Seçili alt pencereyi küçültülmüş olarak düzenle", "WindowCascade"),
    item(6127, "&Diz...", "WINDOWTILE", "Alt pencereyi(leri) dizili olarak düzenle", "WindowTile"),
    sep(),
    item(6129, "Ka&pat", "PBIPTAL", "KM Matrise ekle panceresini kapat"),
    end(),
    popup(6130, "&İşlemler", "_İŞLEMLER", nullptr),
    item(6131, "&Hesapla", "PBHESAP", "Mevcut çözümü KM esasına göre, birimi dikkate  alarak, hesapla"),
    sep(),
    item(6133, "&Ekle", "PBEKLE", "Hesaplama sonuçları KM Matrise onaylı olarak eklenir"),
    end(),
    popup(6134, "&Yardım", "HELP", nullptr),
    item(6135, "&İndeks\tF1", "HELPINDEX", "Index of help"),
    item(6136, "İl&gili Yardım\tF2", "CONTEXTHELP", "İlgili yardımı çağır"),
    item(6137, "&Yardım Kullanımı\tF3", "HELPUSINGHELP", "Windows yardımı nasıl alınır diyaloğunu çağır"),
    sep(),
    item(6139, "&Hakkında...\tF4", "ZVXHAKKINDA", "Zeva 2.0 hakkında bilgiler"),
    end(),
};

constexpr ToolbarButton kRmeToolbar[] = {
    {3, 6129, "Kapat"}, {0, 0, nullptr}, {89, 6131, "Hesapları yürüt"}, {0, 0, nullptr}, {120, 6135, "Yardım"},
};

constexpr AccelEntry kRmeMenuAccelerator[] = {
    {false, Qt::Key_F1, 6135},
    {false, Qt::Key_F2, 6136},
    {false, Qt::Key_F3, 6137},
    {false, Qt::Key_F4, 6139},
};

// Only Ekle (6133, PBEKLE) is greyed when the menu is built. Hesapla (6131), which also has a
// toolbar button, is not in this list.
constexpr int kRmeStartGreyed[] = {6133};

// Sends the same PBHESAP, PBEKLE and PBIPTAL symbols as kRmeMenu, but under different ids. Its
// Ekle (6171) is not greyed, since akmmConMenu passes no start-greyed list.
constexpr MenuEntry kAkmmConMenu[] = {
    popup(6169, "&İşlemler", "_İŞLEMLER", nullptr),
    item(6170, "&Hesapla", "PBHESAP", "Mevcut çözümü KM esasına göre, birimi dikkate  alarak, hesapla"),
    item(6171, "&Ekle", "PBEKLE", "Hesaplama sonuçları KM Matrise onaylı olarak eklenir"),
    sep(),
    item(6173, "&Kapat", "PBIPTAL", "KM Matrise ekle panceresini kapat"),
    end(),
};

}  // namespace

const MenuTable& rmeMenu()
{
    static const MenuTable table{"RME_MENU", kRmeMenu, kRmeToolbar, kRmeMenuAccelerator, kRmeStartGreyed};
    return table;
}

const MenuTable& akmmConMenu()
{
    // Three empty spans: no toolbar, no keys and nothing greyed.
    static const MenuTable table{"AKMM_CON_MENU", kAkmmConMenu, {}, {}, {}};
    return table;
}

const MenuTable& dwContMenu()
{
    // This table has accelerators but no toolbar and no start-greyed list.
    static const MenuTable table{"DW_CONT_MENU", kDwContMenu, {}, kDwContMenuAccelerator, {}};
    return table;
}

}  // namespace zeva::res
