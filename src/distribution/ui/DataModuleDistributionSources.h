#pragma once

#include "distribution/DistributionSources.h"
#include "distribution/prints/DistributionPrints.h"

// The data module's connections, copies and reloads as the distribution and
// order registers read them (DistributionSources), and as their prints name
// budgets and programmes (DistributionPrintSources).
DistributionSources DataModuleDistributionSources();
DistributionPrintSources DataModuleDistributionPrintSources();
