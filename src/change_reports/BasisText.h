#pragma once

#include <QString>

#include <functional>

// The basis of a printed change certificate: the document the change rests
// on, asked for before each certificate by the basis dialog
// (TfrmR_iPlanPidstava, AskBasisText) and kept in the program-wide BasisText
// for the rest of the run. The dialog offers the stored basis, or, while
// that is blank, the default of the register that prints (EditMode 1 the
// Ministry of Finance's, 11 the main fund manager's).

// Asks for the basis (AskBasisText); builders take it as a function object
// so that a test answers in the dialog's place.
using BasisQuestion = std::function<void()>;

// EditMode of the basis dialog and of the certificate prints.
inline constexpr int kMinistryBasisMode = 1;
inline constexpr int kMainManagerBasisMode = 11;

// "Згідно довідки Мінфіну" (1), "Згідно довідки головного розпорядника" (11),
// empty for any other mode.
QString DefaultBasisText(int editMode);

// What the dialog shows when it opens, and stores at once: the stored basis
// as it stands unless it is blank, else the mode's default.
QString BasisTextOnShow(const QString& stored, int editMode);
