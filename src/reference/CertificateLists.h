#pragma once

#include <QString>

class MemTable;

// What the certificate and fund manager pickers read from and change in the
// rows their caller passes, without their windows: the certificate or the
// fund manager of the current row, and the export mark of a certificate.

// The certificate number (NOM) of the current row as text; empty when the
// rows have no current row.
QString CurrentCertificate(const MemTable& certificates);

// The network code (Kpol) of the current row; 0 when there is no current
// row or it has no code.
int CurrentKpol(const MemTable& managers);

// Toggles the export mark (OP) of the current row: 0 or empty becomes 4, 4
// becomes 0, any other state stays. False when there is no current row.
bool ToggleCertificateMark(MemTable& certificates);
