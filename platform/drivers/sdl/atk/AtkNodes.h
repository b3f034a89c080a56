// The ATK objects of the accessible tree: one per node, made when the bridge first names it, of a
// type that has the interfaces its role calls for (every node a component; buttons and radio
// boxes actions; labels text; entry boxes text and editable text; the main window a window), and
// the application object at the root. Each answer is read from the layer's model when asked;
// what a screen reader asks the program to do is queued as input (RequestSink).
#pragma once

#include <atk/atk.h>

#include "drivers/sdl/atk/AtkContext.h"

namespace quill::atknodes {

// Registers the types and the toolkit's hooks (the root, the global event listeners that the
// AT-SPI bridge needs to hear any signal). `context` must outlive every object.
void Install(Context* context);
AtkObject* Root();
// The object of a node, made on first use; null for a node that is gone. Borrowed.
AtkObject* ObjectFor(HWND node);
// The node is gone: its object says so and is let go.
void Forget(HWND node);
// Lets every object go, without a word (the bridge has stopped).
void ForgetAll();

// ATK's state for one of the model's states.
AtkStateType StateFor(uint32_t accessState);

}  // namespace quill::atknodes
