#include "games/DrawHost.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <vector>

void TEventLoopDrawHost::ProcessMessages() { QCoreApplication::processEvents(); }

void TEventLoopDrawHost::Pause(int ms) {
  if (ms <= 0) return;
  // A local event loop keeps the window painting and reacting while the run waits. Pauses nest
  // when a run on another page starts during one.
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  FLoops.append(&loop);
  loop.exec();
  FLoops.removeOne(&loop);
}

void TEventLoopDrawHost::CancelPause() {
  for (QEventLoop *loop : FLoops) loop->quit();
}

namespace {
std::uint64_t HighResolutionTicks() {
  return static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

// Eight words of the system's entropy and the counter's two halves.
void Reseed(std::mt19937 &engine, std::uint64_t ticks) {
  std::vector<std::uint32_t> words;
  try {
    std::random_device entropy;
    for (int i = 0; i < 8; ++i)
      words.push_back(entropy());
  } catch (const std::exception &) {
    // No entropy source: the counter alone still seeds the engine.
  }
  words.push_back(static_cast<std::uint32_t>(ticks));
  words.push_back(static_cast<std::uint32_t>(ticks >> 32));
  std::seed_seq sequence(words.begin(), words.end());
  engine.seed(sequence);
}

int UniformBelow(std::mt19937 &engine, int n) {
  if (n <= 1) return 0;
  return std::uniform_int_distribution<int>(0, n - 1)(engine);
}
}  // namespace

TClockRandomSource::TClockRandomSource(TClock clock) : FClock(clock ? std::move(clock) : HighResolutionTicks) {
  Randomize();
}
int TClockRandomSource::Random(int n) { return UniformBelow(FEngine, n); }
void TClockRandomSource::Randomize() { Reseed(FEngine, FClock()); }

TSeededRandomSource::TSeededRandomSource(std::uint64_t seed) {
  std::seed_seq sequence{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)};
  FEngine.seed(sequence);
}
int TSeededRandomSource::Random(int n) { return UniformBelow(FEngine, n); }
