// System colours, metrics, the module handle and the tick count.
#include "core/SysColors.h"
#include "gdi/GdiState.h"
#include "user/UserState.h"
#include "windows.h"

using namespace quill::user;

DWORD WINAPI GetSysColor(int index) { return quill::SysColor(index); }

HBRUSH WINAPI GetSysColorBrush(int index) {
  return static_cast<HBRUSH>(quill::gdi::SysColorBrush(index));
}

int WINAPI GetSystemMetrics(int index) {
  Drv();
  const RECT& s = U().screen;
  switch (index) {
    case SM_CXSCREEN: return s.right - s.left;
    case SM_CYSCREEN: return s.bottom - s.top;
    case SM_CXFULLSCREEN: return s.right - s.left;
    case SM_CYFULLSCREEN: return s.bottom - s.top - 24;
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: return 17;
    case SM_CYVTHUMB: case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return 24;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXICON: case SM_CYICON: return 32;
    case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CYMENU: return 20;
    case SM_CXSIZE: return 34;
    case SM_CYSIZE: return 24;
    case SM_CYSMCAPTION: return 20;
    case SM_CXMIN: return 132;
    case SM_CYMIN: return 38;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXDRAG: case SM_CYDRAG: return 4;
    default: return 0;
  }
}

UINT WINAPI GetDoubleClickTime(void) { return 500; }

// The program is the only module; its handle is a fixed non-null value.
HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
  if (moduleName) return nullptr;
  return reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x400000));
}

DWORD WINAPI GetTickCount(void) {
  quill::Driver* d = Drv();
  return d ? static_cast<DWORD>(d->NowMs()) : 0;
}
