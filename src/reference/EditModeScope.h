#pragma once

#include "core/ProgramValues.h"

// Sets the program-wide EditMode for a dictionary dialog and gives the
// caller's value back when the dialog is done: an entry dialog that opened a
// picker, from which the user added or changed a dictionary row, finds its
// own add or change mode unchanged.
class EditModeScope {
public:
    explicit EditModeScope(int mode) : m_saved(Program().EditMode) { Program().EditMode = mode; }
    ~EditModeScope() { Program().EditMode = m_saved; }
    EditModeScope(const EditModeScope&) = delete;
    EditModeScope& operator=(const EditModeScope&) = delete;

private:
    int m_saved;
};
