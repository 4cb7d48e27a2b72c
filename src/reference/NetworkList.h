#pragma once

struct ReferenceSources;

// The network of spending units (Fpo.dbf in the database folder, the data
// module's copy dxMemR_FPO, the window TfrmFpo): a list to look at and pick
// from; nothing in it is changed here.

// Loads dxMemR_FPO with every unit of the network. A table that cannot be
// read is reported ("Файл Fpo.dbf не знайдено!") and the result is false.
bool LoadNetwork(const ReferenceSources& data);
