#pragma once
// The sweep window's "&Tabloyu Kaydet...": the table of steps saved as
// .xlsx, .ods or .csv (exchange/sweepsheet.h), numbers as numbers.

namespace zeva {

class FootprintCurveWindow;
class SweepWindow;

// Installs the saver of every sweep window opened from then on, and of every
// cost against footprint curve window (its table of change points).
void installSweepTableSaver();

// The command on one window: the save dialog, then the file.
void saveSweepTable(SweepWindow& window);
void saveFootprintCurveTable(FootprintCurveWindow& window);

}  // namespace zeva
