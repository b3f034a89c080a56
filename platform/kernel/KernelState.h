// The kernel's part of the layer's context: the files opened through CreateFileA, owned behind
// their handles, the drive C:'s folders, held open from first use, and the table of host calls
// the files are written through (HostCalls.h). quill::ResetLayer closes
// every open file and forgets the drive, so the next use reads the environment again (tests point
// the drive at a fresh folder between tests).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/Handles.h"
#include "core/Layer.h"
#include "kernel/HostCalls.h"
#include "kernel/StagedFile.h"
#include "kernel/UniqueFd.h"

namespace quill::kernel {

struct OpenFile {
  UniqueFd fd;
  bool canRead = false;
  bool canWrite = false;
  // Set for a file that replaces its name as a whole (see StagedFile.h); `fd` is then the new file
  // the bytes go to, and a failed write means the name must keep what it held.
  std::unique_ptr<StagedFile> staged;
  bool writeFailed = false;

  OpenFile() = default;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  // A handle that is dropped without CloseHandle (quill::ResetLayer) never puts its file in place.
  ~OpenFile() {
    if (staged) staged->Discard();
  }
};

// The drive's folders as opened at first use (DriveMapping.h).
struct HeldDrive {
  std::string rootPath;
  UniqueFd root;
  bool desktopJunction = false;
  UniqueFd desktop;
};

struct KernelState : LayerPart {
  static constexpr LayerOrder kOrder = LayerOrder::Files;
  void CountLive(LiveObjects& into) const override { into.files += files.Live(); }

  HandleTable<OpenFile> files{HandleKind::File};
  std::optional<HeldDrive> drive;
  HostCalls host = RealHostCalls();
};

inline KernelState& K() { return Layer().Get<KernelState>(); }
inline HandleTable<OpenFile>& FileTable() { return K().files; }
// The open file a handle names; null for a handle that names none (closed, or never a file).
inline OpenFile* FileOfHandle(void* handle) { return FileTable().Get(reinterpret_cast<uintptr_t>(handle)); }

}  // namespace quill::kernel
