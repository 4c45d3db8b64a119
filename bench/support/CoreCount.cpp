/*
 * Stands in front of the C library's sched_getaffinity: the real call answers first, then a count
 * set by PretendCores replaces the answer with cores 0 to count minus one.
 */
#include "CoreCount.h"

#include <dlfcn.h>
#include <sched.h>

#include <atomic>

namespace {

std::atomic<int> Pretended{0};

using TGetAffinity = int (*)(pid_t, size_t, cpu_set_t*);

} // namespace

void PretendCores(int Cores)
{
    Pretended = Cores;
}

extern "C" int sched_getaffinity(pid_t pid, size_t size, cpu_set_t* set)
{
    static const auto get = reinterpret_cast<TGetAffinity>(::dlsym(RTLD_NEXT, "sched_getaffinity"));
    const int result = get(pid, size, set);
    const int cores = Pretended.load();
    // A failed call, a count of 0, or more cores than the set's size * 8 bits can hold keep the
    // real answer.
    if (result != 0 || cores <= 0 || size_t(cores) > size * 8)
        return result;
    CPU_ZERO_S(size, set);
    for (int i = 0; i < cores; ++i)
        CPU_SET_S(size_t(i), size, set);
    return result;
}
