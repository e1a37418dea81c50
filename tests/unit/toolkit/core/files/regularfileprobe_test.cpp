// RegularFileProbe: a stat that answers at once gives its verdict on the
// first call; one that does not (a stalled mount, here a stat that waits on
// a gate) leaves the caller after the probe's wait with Pending, gives its
// verdict once it returns, is not started again while it waits, and no more
// than MaxInFlight wait at once.
#include "toolkit/core/files/regularfileprobe.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Verdict = RegularFileProbe::Verdict;

// A stat that, for paths starting with "/stalled", waits until the gate
// opens; it counts its calls. Shared with the probe's threads, which may
// outlive the test's probe.
struct Gate {
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;
  std::atomic<int> calls = 0;
  std::atomic<int> returned = 0;

  void Open() {
    std::lock_guard lock(mutex);
    open = true;
    opened.notify_all();
  }
};

RegularFileProbe::IsRegularFile GatedStat(const std::shared_ptr<Gate>& gate) {
  return [gate](const std::string& path) {
    ++gate->calls;
    if (path.rfind("/stalled", 0) == 0) {
      std::unique_lock lock(gate->mutex);
      gate->opened.wait(lock, [&] { return gate->open; });
    }
    ++gate->returned;
    return path.find("file") != std::string::npos;
  };
}

// Polls `done` every millisecond until it holds or 5 s have passed.
template <class Done>
void PollUntil(Done&& done) {
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!done() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
}

// Calls Check until the verdict is no longer Pending, for at most 5 s.
Verdict AwaitVerdict(RegularFileProbe& probe, const std::string& path) {
  Verdict v;
  PollUntil([&] { return (v = probe.Check(path)) != Verdict::Pending; });
  return v;
}

// The number of stats started, once `expected` have started (or 5 s have
// passed) and a moment more has shown no further one: a probe's thread may
// start its stat after the probe has stopped waiting for it.
int CallsSettled(const Gate& gate, int expected) {
  PollUntil([&] { return gate.calls >= expected; });
  std::this_thread::sleep_for(20ms);
  return gate.calls;
}

TEST(RegularFileProbeTest, RealStatTellsRegularFilesFromTheRest) {
  char dir[] = "/tmp/regularfileprobe_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string file = std::string(dir) + "/a.txt";
  const std::string fifo = std::string(dir) + "/fifo";
  const std::string link = std::string(dir) + "/link";
  std::ofstream(file) << "x\n";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);

  RegularFileProbe probe(5s);
  const struct {
    std::string path;
    Verdict verdict;
  } cases[] = {
      {file, Verdict::RegularFile},
      {link, Verdict::RegularFile},
      {dir, Verdict::NotRegularFile},
      {fifo, Verdict::NotRegularFile},
      {"/dev/null", Verdict::NotRegularFile},
      {std::string(dir) + "/missing", Verdict::NotRegularFile},
  };
  for (const auto& c : cases) EXPECT_EQ(probe.Check(c.path), c.verdict) << c.path;

  unlink(link.c_str());
  unlink(fifo.c_str());
  unlink(file.c_str());
  rmdir(dir);
}

TEST(RegularFileProbeTest, AStalledStatIsPendingUntilItReturnsAndIsAskedOnce) {
  auto gate = std::make_shared<Gate>();
  RegularFileProbe probe(20ms, GatedStat(gate));

  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(probe.Check("/stalled/file.txt"), Verdict::Pending);
  EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(probe.Check("/stalled/file.txt"), Verdict::Pending);
  EXPECT_EQ(CallsSettled(*gate, 1), 1);
  probe.Forget();  // a new drag: the pending stat is not started again
  EXPECT_EQ(probe.Check("/stalled/file.txt"), Verdict::Pending);
  EXPECT_EQ(CallsSettled(*gate, 1), 1);

  // Other paths are answered meanwhile.
  EXPECT_EQ(AwaitVerdict(probe, "/here/file.txt"), Verdict::RegularFile);
  EXPECT_EQ(AwaitVerdict(probe, "/here/folder"), Verdict::NotRegularFile);

  gate->Open();
  EXPECT_EQ(AwaitVerdict(probe, "/stalled/file.txt"), Verdict::RegularFile);
  EXPECT_EQ(gate->calls, 3);
}

TEST(RegularFileProbeTest, KnownVerdictsAreForgottenOnAsk) {
  auto gate = std::make_shared<Gate>();
  RegularFileProbe probe(5s, GatedStat(gate));
  EXPECT_EQ(probe.Check("/here/file.txt"), Verdict::RegularFile);
  EXPECT_EQ(probe.Check("/here/file.txt"), Verdict::RegularFile);
  EXPECT_EQ(gate->calls, 1);
  probe.Forget();
  EXPECT_EQ(probe.Check("/here/file.txt"), Verdict::RegularFile);
  EXPECT_EQ(gate->calls, 2);
}

TEST(RegularFileProbeTest, NoMoreThanMaxInFlightStatsWaitAtOnce) {
  auto gate = std::make_shared<Gate>();
  {
    RegularFileProbe probe(1ms, GatedStat(gate));
    for (int i = 0; i < 3 * RegularFileProbe::MaxInFlight; ++i)
      EXPECT_EQ(probe.Check("/stalled/" + std::to_string(i)), Verdict::Pending);
    EXPECT_EQ(CallsSettled(*gate, RegularFileProbe::MaxInFlight), RegularFileProbe::MaxInFlight);
    // The probe goes while its stats still wait; they end on their own.
  }
  gate->Open();
  PollUntil([&] { return gate->returned >= RegularFileProbe::MaxInFlight; });
  EXPECT_EQ(gate->returned, RegularFileProbe::MaxInFlight);
}

}  // namespace
