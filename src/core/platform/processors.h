#pragma once

namespace sonarvo {

// The processors this program may run on (its CPU affinity), at least 1.
int ProcessorCount();

}  // namespace sonarvo
