#pragma once

#include <QString>

// The text of the orders register's help window TfrmR_OrderHlp, as rich
// text (HTML): the register's buttons, then the order of entry in the window
// "Введення розпорядження".
QString OrderHelpText();
