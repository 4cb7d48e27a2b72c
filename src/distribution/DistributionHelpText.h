#pragma once

#include <QString>

// The text of the distribution register's help window TfrmR_DistrHlp, as
// rich text (HTML): the register's buttons, then the order of entry in the
// window "Введення розподілу".
QString DistributionHelpText();
