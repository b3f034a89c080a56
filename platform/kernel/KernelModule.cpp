/*
 * Registers the kernel module in the layer's Files order. Its reset empties the file table and
 * forgets the drive, and its count adds the open files to the live objects.
 */
#include "kernel/KernelModule.h"

#include "core/Layer.h"
#include "kernel/DriveMapping.h"
#include "kernel/FileTable.h"

namespace quill::kernel {

namespace {

void Reset() {
  FileTable().Clear();
  ResetDriveMapping();
}

void Count(LiveObjects& into) { into.files += FileTable().Live(); }

const LayerModule kKernelModule{"kernel", LayerOrder::Files, &Reset, &Count};

}  // namespace

void RegisterKernelModule() { RegisterModule(&kKernelModule); }

}  // namespace quill::kernel
