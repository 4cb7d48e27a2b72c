#pragma once

struct PlanOfUseSources;

// The economic codes that the plan-of-use registers put into dxMemR_ZPK, so
// that the economic-code picker and the look-ups of the row forms offer
// exactly the codes of the field at hand.
enum class KekvList {
    Kekvb,    // the codes under which allocations are provided: 2281, 2282, 3210, 2610, 4112, 4113
    Annual,   // the detailed codes of the annual rows
    Monthly,  // the grouped codes of the monthly rows: 2110, 2120, 2220, 2230, 2270, 2700, 5000
    All,      // every code of Klstt.dbf, as the rest of the program expects it
};

// Replaces the economic codes with the list and goes to its first row. When
// Klstt.dbf cannot be read, "Файл Klstt.dbf не знайдено!" with the hint about
// the NDI folder is shown, the codes stay as they were and the result is
// false; the caller goes on either way.
bool LoadKekvList(const PlanOfUseSources& sources, KekvList list);
