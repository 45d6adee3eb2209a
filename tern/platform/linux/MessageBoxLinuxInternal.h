#pragma once
// Test seam of the Linux message box.
#include <functional>

namespace tern {

// Receives every message box (message, title; never null) after its standard-error line, instead of
// a dialog. An empty function restores the dialogs.
using MessageBoxPresenter = std::function<void(const char* msg, const char* title)>;
void setMessageBoxPresenter(MessageBoxPresenter presenter);

}  // namespace tern
