#pragma once

// SIGHUP (the terminal or the SSH session went away), SIGTERM (the system or a user asks the
// program to end) and SIGINT (Ctrl+C) as a request to leave through the exit sequence, so that
// the dialogue still reaches the log. The handler only records the signal and makes a pipe
// readable; the program's own loop (poll() in kvelar-chat, a socket notifier in the window) sees
// the pipe and runs its exit sequence outside the handler.

namespace kvelar::exit_signals {

// Installs the handlers (once per process; later calls change nothing) and returns the pipe's
// read end, which becomes readable when one of the signals arrives. -1 when no pipe could be made
// (the signals then keep their default action).
int install() noexcept;

// The first of the signals that arrived since install(), 0 when none has.
int received() noexcept;

} // namespace kvelar::exit_signals
