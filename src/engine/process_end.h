#pragma once

// Ends this process at once with a code, past everything that could hold it up: the libraries'
// clean-up at exit, a render thread that never returns. Nothing of the app is lost: the
// preferences and the keychain are written as they change, and the C streams are flushed first.
namespace ProcessEnd {
[[noreturn]] void now(int exitCode);
} // namespace ProcessEnd
