// ReadFile and GetFileSizeEx on a file opened through CreateFileA.
//
// A read takes what the host gives until the request is filled or the file ends, so a short count
// means the end of the file and is success, as on the platform; the host may hand a large request
// over in pieces, and an interrupted read is made again (HostCalls.h). The size is the host file's
// own: a handle always names a regular file (CreateFileA refuses anything else).
#include <sys/stat.h>

#include <cerrno>

#include "kernel/HostCalls.h"
#include "kernel/HostError.h"
#include "kernel/KernelState.h"
#include "windows.h"

namespace {

namespace sys = quill::kernel::sys;
using quill::kernel::Fail;

}  // namespace

BOOL WINAPI ReadFile(HANDLE handle, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped) {
  if (bytesRead) *bytesRead = 0;
  quill::kernel::OpenFile* file = quill::kernel::FileOfHandle(handle);
  if (!file) return Fail(ERROR_INVALID_HANDLE);
  if (overlapped || (!buffer && bytesToRead > 0)) return Fail(ERROR_INVALID_PARAMETER);
  if (!file->canRead) return Fail(ERROR_ACCESS_DENIED);
  char* bytes = static_cast<char*>(buffer);
  DWORD done = 0;
  while (done < bytesToRead) {
    ssize_t n = sys::Read(file->fd.Get(), bytes + done, bytesToRead - done);
    if (n == 0) break;  // the end of the file
    if (n < 0) {
      if (bytesRead) *bytesRead = done;
      return Fail(errno == EIO ? ERROR_READ_FAULT : quill::kernel::ErrorFromErrno(errno));
    }
    done += static_cast<DWORD>(n);
  }
  if (bytesRead) *bytesRead = done;
  return TRUE;
}

BOOL WINAPI GetFileSizeEx(HANDLE handle, PLARGE_INTEGER fileSize) {
  quill::kernel::OpenFile* file = quill::kernel::FileOfHandle(handle);
  if (!file) return Fail(ERROR_INVALID_HANDLE);
  if (!fileSize) return Fail(ERROR_INVALID_PARAMETER);
  struct stat st;
  if (sys::Fstat(file->fd.Get(), &st) != 0) return Fail(quill::kernel::ErrorFromErrno(errno));
  fileSize->QuadPart = static_cast<LONGLONG>(st.st_size);
  return TRUE;
}
