#include "platform/child_processes.h"

#include <cerrno>
#include <cstdio>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "platform/end_of_run.h"

void* MapSharedMemory(std::size_t bytes) {
  void* memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  return memory == MAP_FAILED ? nullptr : memory;
}

void UnmapSharedMemory(void* memory, std::size_t bytes) {
  if (memory != nullptr) ::munmap(memory, bytes);
}

bool RunPartsInChildren(int count, bool (*part)(int index, void* context), void* context) {
  // Buffered output would otherwise be written once by every child.
  std::fflush(nullptr);
  std::vector<pid_t> children;
  bool ok = true;
  for (int i = 0; i < count; ++i) {
    const pid_t pid = ::fork();
    if (pid < 0) {
      ok = false;
      break;
    }
    if (pid == 0) {
      // The child must not unwind into the parent's frames: its end of run
      // exits it.
      const EndRunByExit noUnwinding;
      ::_exit(part(i, context) ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t child : children) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
      if (errno != EINTR) {
        status = -1;
        break;
      }
    }
    if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0)) ok = false;
  }
  return ok;
}
