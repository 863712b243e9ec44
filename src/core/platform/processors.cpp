#include "platform/processors.h"

#include <sched.h>
#include <unistd.h>

namespace sonarvo {

int ProcessorCount() {
  // A container or taskset may allow fewer processors than the machine has.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<int>(online) : 1;
}

}  // namespace sonarvo
