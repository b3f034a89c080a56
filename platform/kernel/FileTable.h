// The files opened through CreateFileA, owned behind their handles.
#pragma once

#include <memory>

#include "core/Handles.h"
#include "kernel/StagedFile.h"
#include "kernel/UniqueFd.h"

namespace quill::kernel {

struct OpenFile {
  UniqueFd fd;
  bool canRead = false;
  bool canWrite = false;
  // Set for a file that replaces its name as a whole (see StagedFile.h); `fd` is then the hidden
  // file the bytes go to, and a failed write means the name must keep what it held.
  std::unique_ptr<StagedFile> staged;
  bool writeFailed = false;

  OpenFile() = default;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  // A handle that is dropped without CloseHandle (quill::ResetLayer) never puts its file in place.
  ~OpenFile() {
    if (staged) staged->Discard(fd.Get());
  }
};

// The table of open files; using it registers the kernel with the layer.
HandleTable<OpenFile>& FileTable();

}  // namespace quill::kernel
