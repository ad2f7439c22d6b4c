// How many processors this run may use: the CPUs of its affinity mask (what
// taskset or a container leaves it), at least 1.
#pragma once

int UsableProcessors();
