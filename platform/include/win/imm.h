// The input method manager: what a window reads of an input method's composition. The
// composition itself arrives as messages (messages.h): WM_IME_STARTCOMPOSITION, then
// WM_IME_COMPOSITION whenever the composition string changes (GCS_COMPSTR, GCS_CURSORPOS) or the
// input method commits its result (GCS_RESULTSTR), then WM_IME_ENDCOMPOSITION. DefWindowProcA
// turns a result into WM_IME_CHAR, one per character, and WM_IME_CHAR into WM_CHAR (a
// double-byte character as its lead byte, then its trail byte).
//
// Sections: [types] [composition] [calls]
#pragma once

#include "base.h"

// [types] -----------------------------------------------------------------------------------------

DECLARE_HANDLE(HIMC);

// [composition] -----------------------------------------------------------------------------------

// What WM_IME_COMPOSITION's lParam says changed, and what ImmGetCompositionStringA reads.
#define GCS_COMPSTR 0x0008
#define GCS_CURSORPOS 0x0080
#define GCS_RESULTSTR 0x0800

// ImmGetCompositionStringA's answers when it has nothing to give.
#define IMM_ERROR_NODATA (-1)
#define IMM_ERROR_GENERAL (-2)

// ImmNotifyIME: what the window asks of the input method's composition.
#define NI_COMPOSITIONSTR 0x0015
#define CPS_CANCEL 0x0004

// [calls] -----------------------------------------------------------------------------------------

// The thread's input context, as a window sees it; released with ImmReleaseContext.
HIMC WINAPI ImmGetContext(HWND hwnd);
BOOL WINAPI ImmReleaseContext(HWND hwnd, HIMC himc);
// GCS_COMPSTR and GCS_RESULTSTR copy the string (ANSI code page bytes, not terminated) into
// `buffer` and return its length in bytes; with a size of 0 they only return the length.
// GCS_CURSORPOS returns the cursor's byte offset in the composition string.
LONG WINAPI ImmGetCompositionStringA(HIMC himc, DWORD index, LPVOID buffer, DWORD bufferSize);
// NI_COMPOSITIONSTR with CPS_CANCEL drops the context's composition: the window gets
// WM_IME_ENDCOMPOSITION and the input method forgets what it was composing.
BOOL WINAPI ImmNotifyIME(HIMC himc, DWORD action, DWORD index, DWORD value);
