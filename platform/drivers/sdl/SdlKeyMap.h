// Translation of SDL's key reports into the platform's virtual-key codes.
#pragma once

#include <SDL.h>

#include "win/base.h"

namespace quill {

// The virtual-key code for a pressed or released key, or 0 for a key the program has no use for.
// Letters and punctuation follow the user's keyboard layout (as the platform's codes do); the
// digit row, named keys and the numeric keypad follow the key's position.
UINT VirtualKeyFromSdl(const SDL_Keysym& key);

// Whether the key has a character to type: a printable symbol (the keypad's digits and operators
// too). Tab, Return, Esc, Backspace, navigation and function keys have none.
bool KeyHasCharacter(const SDL_Keysym& key);

// Whether Ctrl or Alt is held with the key (AltGr, where the layout has it, is neither).
bool KeyHasChordModifier(const SDL_Keysym& key, bool rightAltIsAltGr);

}  // namespace quill
