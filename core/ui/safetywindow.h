#pragma once
// The window "Besin Maddesi Değişkenliği": the variability data of the active
// problem, kept beside the problem file (core/safety.h). One row per named
// nutrient; the first two columns hold the probability (%) asked of its lower
// and of its upper limit (a limit the nutrient does not have is greyed), the
// others one feed each with the standard deviation of its content. An empty
// cell: 50 % for a probability, a certain content for a deviation. A value
// typed that cannot be one is refused with a box and the cell keeps what it
// had. "Kaydet" writes the file (asking first when another program changed it
// since it was read); values of feeds and nutrients the problem no longer has
// are kept in the file.

#include "core/ui/variabilitygrid.h"

namespace zeva {

class SafetyWindow : public VariabilityGridWindow {
    Q_OBJECT
public:
    // Reads the file of the open problem; when it cannot be read a box says
    // why and `loaded()` answers FALSE (the window is then not shown).
    SafetyWindow(UserPort& port, QWidget* parent = nullptr);

    bool saveFile() override;

    static constexpr int kLowerColumn = 0;
    static constexpr int kUpperColumn = 1;
    static constexpr int kFirstFeedColumn = 2;

private:
    void fill() override;
    void cellEdited(QTableWidgetItem* item) override;
};

// Reads a typed cell: a number with a point or a decimal comma, or blank
// (none). FALSE when the text is neither.
bool typedNumber(const QString& text, std::optional<double>* value);

}  // namespace zeva
