// The program's pieces timed one at a time on the headless driver, on this thread: start-up to
// the shown window (with and without the record of the picture's pixels), the record's hashes, one Preview, one Save, a full paint of the picture, and one overlay text write.
// Setting-up and tidying between iterations are left out of the figures (manual timing).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "HeadlessProgram.h"
#include "stamping/Handlers.h"
#include "ui/ControlNames.h"
#include "ui/EmbeddedAssets.h"
#include "ui/RecordHash.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

size_t HeapInUse() { return mallinfo2().uordblks; }

void ReportMemory(benchmark::State& state) {
  state.counters["peak_rss_KiB"] = static_cast<double>(PeakRssKiB());
}

// Builds the window, pumps until idle, and takes it down again outside the timing. Every start
// uses the one drive folder of the benchmark, so the record of the background's pixels that the
// first, untimed start wrote there is what each timed start reads, as every start of the program
// after its first does. With `withoutRecord` the record is removed before each start (outside the
// timing), so each one decodes the picture and writes the record again, as a first start does.
void TimeStarts(benchmark::State& state, bool withoutRecord) {
  HeadlessProgram program;
  // The first start of a process also finds and opens the font; that cost belongs to the
  // whole-process figures, not to this one.
  program.Start();
  program.Stop();
  const std::string record = program.Drive() + "/Users/Administrator/AppData/Local/Quillmark/background.pixels";
  if (::access(record.c_str(), R_OK) != 0) {
    state.SkipWithError("the first start wrote no record of the picture's pixels");
    return;
  }
  size_t held = 0;
  for (auto _ : state) {
    if (withoutRecord) std::remove(record.c_str());
    size_t before = HeapInUse();
    auto t0 = Clock::now();
    bool ok = program.Start();
    auto t1 = Clock::now();
    held = HeapInUse() - before;
    program.Stop();
    if (!ok) {
      state.SkipWithError("the window could not be built");
      break;
    }
    state.SetIterationTime(Seconds(t0, t1));
  }
  state.counters["window_heap_KiB"] = static_cast<double>(held) / 1024.0;
  ReportMemory(state);
}

void BM_StartUp(benchmark::State& state) { TimeStarts(state, false); }
BENCHMARK(BM_StartUp)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StartUpWithoutRecord(benchmark::State& state) { TimeStarts(state, true); }
BENCHMARK(BM_StartUpWithoutRecord)->UseManualTime()->Unit(benchmark::kMillisecond);

// What a start with the record pays to prove it: the hash of the PNG's bytes and the checksum of
// the decoded pixels.
void BM_RecordHash(benchmark::State& state) {
  const std::vector<uint8_t> pixels(328 * 582 * 4, 0x5A);
  for (auto _ : state) {
    benchmark::DoNotOptimize(RecordHash(assets::BackgroundPng(), assets::BackgroundPngSize()));
    benchmark::DoNotOptimize(RecordHash(pixels.data(), pixels.size()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(assets::BackgroundPngSize() + pixels.size()));
}
BENCHMARK(BM_RecordHash)->Unit(benchmark::kMicrosecond);

// One Preview: two overlay writes with their repaints, the capture, the picture write, and the
// paints the writes leave pending, which the message loop handles right after the click.
void BM_Preview(benchmark::State& state) {
  HeadlessProgram program;
  program.Start();
  size_t before = HeapInUse();
  for (auto _ : state) {
    auto t0 = Clock::now();
    OnPreviewClick(program.Program());
    PumpProgram();
    auto t1 = Clock::now();
    state.SetIterationTime(Seconds(t0, t1));
  }
  // What a kept capture costs the running program: the BMP bytes.
  state.counters["kept_heap_KiB"] = static_cast<double>(HeapInUse() - before) / 1024.0;
  ReportMemory(state);
}
BENCHMARK(BM_Preview)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One Save of a kept capture into a new file: the path join, the write of 574,710 bytes into a
// file without a name, its flush to the disk, the link that names it and the flush of the folder.
// The file is removed again outside the timing, so every Save makes a new file in a desktop folder
// that holds nothing else (opening a new name looks through the folder for a name that differs
// only in case, and for leftovers of killed Saves). The two flushes are the disk's time more than
// the program's: on a shared virtual disk they vary from run to run far more than the rest.
void BM_Save(benchmark::State& state) {
  HeadlessProgram program;
  program.Start();
  OnPreviewClick(program.Program());
  PumpProgram();
  HWND nameBox = program.Program().ControlWindow(names::kEditBox3);
  SetWindowTextA(nameBox, "save");
  std::string saved = program.Drive() + "/Users/Administrator/Desktop/save.jpg";
  for (auto _ : state) {
    auto t0 = Clock::now();
    OnSaveClick(program.Program());
    auto t1 = Clock::now();
    std::remove(saved.c_str());
    state.SetIterationTime(Seconds(t0, t1));
  }
  ReportMemory(state);
}
BENCHMARK(BM_Save)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same Save over the file of the last one. Replacing an earlier file flushes the new one to the
// disk before the rename and the folder after it, so that a power loss leaves one picture or the
// other whole; and the earlier file's blocks are freed when it loses its name. Both are the disk's
// time more than the program's, so the figure says more about the disk than the program. (Before
// files were replaced as a whole, this Save truncated the file in place, and the truncation waited
// for the disk to finish writing the pages the file system had started writing at the last close.)
void BM_SaveOverwrite(benchmark::State& state) {
  HeadlessProgram program;
  program.Start();
  OnPreviewClick(program.Program());
  PumpProgram();
  for (auto _ : state) OnSaveClick(program.Program());
  ReportMemory(state);
}
BENCHMARK(BM_SaveOverwrite)->Unit(benchmark::kMicrosecond);

// A full repaint of the picture box, as after the window was uncovered.
void BM_PaintPicture(benchmark::State& state) {
  HeadlessProgram program;
  program.Start();
  HWND picture = program.Program().ControlWindow(names::kPicBox1);
  for (auto _ : state) {
    auto t0 = Clock::now();
    RedrawWindow(picture, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    auto t1 = Clock::now();
    PumpProgram();
    state.SetIterationTime(Seconds(t0, t1));
  }
  ReportMemory(state);
}
BENCHMARK(BM_PaintPicture)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One text write on an overlay label, alternating between two texts.
void BM_LabelWrite(benchmark::State& state) {
  HeadlessProgram program;
  program.Start();
  const char* texts[] = {"35.123456", "36.654321"};
  int n = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    program.Program().WriteControlText(names::kTransLabel1, texts[n++ & 1]);
    auto t1 = Clock::now();
    PumpProgram();
    state.SetIterationTime(Seconds(t0, t1));
  }
  ReportMemory(state);
}
BENCHMARK(BM_LabelWrite)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Yardsticks on the same machine in the same run: what the Save, the capture and a paint cannot
// beat. A Preview reads the picture box's whole image once (328 x 584 pixels of four bytes) and a
// full paint writes it once, so one copy of that image is the floor of both.
constexpr size_t kCaptureBytes = 574710;
constexpr size_t kWindowImageBytes = 328 * 584 * 4;

void BM_Reference_CopyWindowImage(benchmark::State& state) {
  std::vector<uint8_t> from(kWindowImageBytes, 1), to(kWindowImageBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Reference_CopyWindowImage)->Unit(benchmark::kMicrosecond);

void BM_Reference_WriteNewFile(benchmark::State& state) {
  HeadlessProgram program;  // only for its temporary folder
  std::vector<uint8_t> bytes(kCaptureBytes, 1);
  std::string path = program.Drive() + ".reference";
  for (auto _ : state) {
    auto t0 = Clock::now();
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    if (fd >= 0) ::close(fd);
    auto t1 = Clock::now();
    std::remove(path.c_str());
    if (!ok) {
      state.SkipWithError("cannot write the reference file");
      break;
    }
    state.SetIterationTime(Seconds(t0, t1));
  }
}
BENCHMARK(BM_Reference_WriteNewFile)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
