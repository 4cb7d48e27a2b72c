#pragma once

#include <QString>

#include <functional>

class MemTable;

// What logic asks of the certificate and fund manager pickers
// (reference/ui/CertificatePickers.h), as function objects, so that a test
// answers in the window's place. The caller selects the rows (a query's
// rows or a memory table) and passes them; the picker leaves their current
// row on the row shown last:
//
//     bool IndividualFile(..., const FundManagerPicker& selectKpol);
//     IndividualFile(..., SelectKpol);                          // the window
//     IndividualFile(..., [](MemTable&) { return 1234; });     // a test

// The NOM of the certificate chosen, empty when none was.
using CertificatePicker = std::function<QString(MemTable& certificates)>;
// Marks certificates (OP 4) and tells whether the user confirmed the marks.
using CertificateMarker = std::function<bool(MemTable& certificates)>;
// The Kpol of the fund manager chosen, 0 when none was.
using FundManagerPicker = std::function<int(MemTable& managers)>;
