/*
 * Runs the shell headlessly for benchmarks. Construction makes a temporary folder, points
 * QUILLMARK_DRIVE_C at a drive_c path inside it and resets the drive mapping. Start installs the
 * headless driver and loads the main window as the program's entry would, but pumps until idle
 * instead of running a message loop. Stop shuts the shell down and resets the layer, and the
 * destructor removes the folder and the variable.
 */
#include "HeadlessProgram.h"

#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <memory>

#include "app/Shell.h"
#include "kernel/DriveMapping.h"
#include "quill/headless.h"
#include "quill/layer.h"

HeadlessProgram::HeadlessProgram() {
  char pattern[] = "/tmp/quillmark-bench-XXXXXX";
  if (mkdtemp(pattern)) folder_ = pattern;
  drive_ = folder_ + "/drive_c";
  setenv("QUILLMARK_DRIVE_C", drive_.c_str(), 1);
  quill::kernel::ResetDriveMapping();
}

HeadlessProgram::~HeadlessProgram() {
  Stop();
  std::error_code ec;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
  unsetenv("QUILLMARK_DRIVE_C");
}

bool HeadlessProgram::Start() {
  quill::SetDriver(std::make_unique<quill::HeadlessDriver>());
  // running_ is set before loading, so Stop still shuts down and resets even when Start returns
  // false.
  running_ = true;
  // What the program's entry does before its message loop.
  shell_ = std::make_unique<Shell>();
  if (!shell_->LoadWindow(*MainWindowDefinition())) return false;
  PumpProgram();
  return true;
}

void HeadlessProgram::Stop() {
  // Stop does nothing when not running, so the destructor can call it after an explicit Stop.
  if (!running_) return;
  shell_->ShutDown(0);
  shell_.reset();
  quill::ResetLayer();
  running_ = false;
}

void PumpProgram() {
  // A quit request stays queued; nothing here asks for one.
  quill::PumpUntilIdle();
}

long PeakRssKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // ru_maxrss is the peak resident set size, which Linux reports in kilobytes.
  return usage.ru_maxrss;
}
