#pragma once
// The two places where the player types: the shared amount field and the
// rename of an owned system. The fields themselves live in WindowState.
#include "ui/ui.h"

namespace UI {

inline constexpr std::size_t AMOUNT_MAX_CHARS = 12;
inline constexpr std::size_t RENAME_MAX_CODE_POINTS = 12;

// The interface's own reading of the amount field, the same as
// requestedAmount; the window router hands it to the hold window's clicks.
double tradeRequestedAmount(const WindowState& state);

// Starting and ending the fields: each sets or clears its flag and starts or
// stops the platform's text input.
void startAmountEditing(WindowState& state);
void endAmountEditing(WindowState& state);
void startRename(WindowState& state, int star, const std::string& text);
void endRename(WindowState& state);

}  // namespace UI
