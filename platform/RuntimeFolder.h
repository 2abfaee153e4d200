#pragma once
// The per-user runtime folder Qt expects in XDG_RUNTIME_DIR. A session without one (a console
// login, su, a service, a test run) would make Qt warn on every start and fall back to a
// shared temporary name; this gives the process a private folder of its own instead.

#include <QString>

// When XDG_RUNTIME_DIR is unset or empty, sets it to a folder in the temporary folder that
// only this user can enter (created if missing, mode 0700). Call before the application
// object exists. Returns the folder in use, or an empty text when none could be made (the
// variable is then left alone).
QString EnsureRuntimeFolder();
