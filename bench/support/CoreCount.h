#pragma once

// A benchmark's process made to look as if it had more cores than the
// machine: the work pool sizes itself by the cores the process may run on
// (sched_getaffinity), and the benchmarks' own sched_getaffinity stands in
// front of the C library's, as pthread_create does in ThreadCount.h, so that
// a run can be measured with the pool of a larger machine.

// From now on the process is told of Cores cores (0: the system's own). To
// count, it must be called before the work pool starts.
void PretendCores(int Cores);
