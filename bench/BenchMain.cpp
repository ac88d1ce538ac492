// Entry point of polygem_bench: every benchmark in bench/ registers itself.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
