#pragma once

#include "distribution/prints/PrintedDistributionRules.h"

class QWidget;

// The open dialog of the distribution and order prints: Qt's own dialog,
// which matches the file masks without regard to letter case (the names on
// removable media come in either), in the folder of exchange files used last.
PrintFileChooser PrintFileDialog(QWidget* parent);
