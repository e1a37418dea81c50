// The guard a command handler the user starts runs in: the application
// installs its error display here (TApplication::Execute), so that nothing a
// handler throws reaches Qt's event loop. A component that runs handlers, as
// the menu's items do, runs them through RunGuarded and needs no application
// of its own; with no guard installed (no application) a handler runs bare.
#pragma once

#include <functional>

using CommandGuard = void (*)(const std::function<void()>& handler);

// Installs the guard, or takes it away with nullptr.
void InstallCommandGuard(CommandGuard guard);

// Runs the handler through the installed guard.
void RunGuarded(const std::function<void()>& handler);
