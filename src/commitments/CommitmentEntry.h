#pragma once

#include <optional>

// What a field check or a save of a commitment dialog asks of its window.

// Nothing when the value is accepted; otherwise the field to put the focus
// into (often the field itself).
template <typename Field>
using FocusRequest = std::optional<Field>;

template <typename Field>
struct SaveResult {
    bool saved = false;
    std::optional<Field> focus;  // where the focus goes after a refusal
};

// A query of a commitment window that failed: "Неможливо загрузити файл"
// and "помилкова структура" on two lines of a plain message box.
void ShowQueryFailure();
