// The run over N file names that do not exist: the scan and one failed open per name. The
// time per name must not grow with N.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/run.h"
#include "cli/scanner.h"
#include "cli/settings.h"

namespace {

void arguments_scanned(benchmark::State &state) {
  const int count = static_cast<int>(state.range(0));
  std::vector<std::string> names = {"korvane"};
  names.reserve(static_cast<size_t>(count) + 1);
  for (int i = 0; i < count; ++i) {
    names.push_back(i % 1000 == 0 ? "-m2" : "missing-" + std::to_string(i) + ".ico");
  }
  std::vector<char *> argv;
  argv.reserve(names.size());
  for (std::string &name : names) {
    argv.push_back(name.data());
  }
  for (auto _ : state) {
    scanner = ScannerState{};
    process_arguments(static_cast<int>(argv.size()), argv.data());
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.SetComplexityN(count);
}

BENCHMARK(arguments_scanned)->RangeMultiplier(4)->Range(1 << 10, 1 << 18)->Complexity();

}  // namespace

BENCHMARK_MAIN();
