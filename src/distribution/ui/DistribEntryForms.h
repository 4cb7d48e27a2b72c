#pragma once

#include "distribution/DistributionRegister.h"

class MemTable;

// ShowDistribEntry: the entry form the register's "Додати" names, over the
// open register (frmR_Distrib) and the buffer of its lines, shown modally
// and freed when it closes. The forms only add lines, so there is no mode
// to pass. Nothing opens without an open register.
void ShowDistribEntry(DistributionEntryForm form, MemTable& lines);
