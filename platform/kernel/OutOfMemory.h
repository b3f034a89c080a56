// Running out of memory inside the layer. The program calls the layer through C-style entry
// points and never expects an exception from one, so none may leave the layer: an entry point
// whose work runs out of memory gives its documented failure result with the last error
// ERROR_NOT_ENOUGH_MEMORY, as the platform's calls do, and the program's own handling of that
// failure takes over.
//
// The boundary is kept in a few places rather than around every call:
//   - every window procedure, where nearly all of the layer's work happens (messages to the
//     standard controls, painting, the non-client area): user::Send fails the message;
//   - the message pump (GetMessageA, PeekMessageA): when the next message cannot even be taken,
//     nothing can go on, and the process ends through EndForLackOfMemory;
//   - the entry points whose memory grows with what the caller asks for: windows and their
//     surfaces, bitmaps, DIB transfers, blits and text;
//   - the process entry, for whatever is left.
// Everything else asks for a few bytes of bookkeeping at a time.
#pragma once

#include <new>
#include <stdexcept>

namespace quill {

// Sets the last error to ERROR_NOT_ENOUGH_MEMORY.
void NoteOutOfMemory();

// Ends the process the way a fatal error does (an error box where a display is open, a line on
// standard error, exit code -1), for the places where nothing can go on without memory.
[[noreturn]] void EndForLackOfMemory();

// Runs `body` and returns its result; when memory runs out inside it (std::bad_alloc, or a
// container asked for more than it can ever hold) returns `failure` instead.
template <typename Result, typename Body>
Result OrFailure(Result failure, Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  NoteOutOfMemory();
  return failure;
}

// Runs `body` and returns its result; when memory runs out inside it, ends the process through
// EndForLackOfMemory.
template <typename Body>
auto OrEnd(Body&& body) noexcept -> decltype(body()) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  EndForLackOfMemory();
}

}  // namespace quill
