// The end of the road for errors the program cannot live with: the definition cannot be read,
// the window cannot be built, or memory for a handler's text or bytes is gone. The shell stops
// dispatching, shows this box, releases what it holds and ends the process (Shell::FatalError).
#pragma once

// Shows the error box titled "错误" with the message, and returns when the user closes it.
void ShowFatalErrorBox(const char* message);
