#include "print/worker_group.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace {

// The groups with threads; the exit handler stops them.
std::mutex GroupsMutex;
std::vector<WorkerGroup*> RunningGroups;

void StopGroup(WorkerGroup& group) {
  {
    std::lock_guard<std::mutex> lock(group.mutex);
    group.stopping = true;
  }
  group.changed.notify_all();
  JoinWorkers(group);
}

void StopRunningGroupsAtExit() {
  std::vector<WorkerGroup*> groups;
  {
    std::lock_guard<std::mutex> lock(GroupsMutex);
    groups = RunningGroups;
  }
  for (WorkerGroup* group : groups) StopGroup(*group);
}

}  // namespace

int StartWorkers(WorkerGroup& group, int count, const std::function<void()>& work) {
  // Registered before the first group runs, so that it runs before the
  // handlers registered earlier that give back the vector records.
  static const bool stopsAtExit = std::atexit(StopRunningGroupsAtExit) == 0;
  (void)stopsAtExit;
  group.stopping = false;
  group.threads.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
  for (int i = 0; i < count; ++i) {
    try {
      group.threads.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // the threads started do the work
    }
  }
  if (!group.threads.empty()) {
    std::lock_guard<std::mutex> lock(GroupsMutex);
    RunningGroups.push_back(&group);
  }
  return static_cast<int>(group.threads.size());
}

bool WaitInGroup(WorkerGroup& group, std::unique_lock<std::mutex>& lock, const std::function<bool()>& ready) {
  group.changed.wait(lock, [&] { return group.stopping || ready(); });
  return !group.stopping;
}

WorkerGroup::~WorkerGroup() {
  if (!threads.empty()) StopGroup(*this);
}

void JoinWorkers(WorkerGroup& group) {
  for (std::thread& thread : group.threads)
    if (thread.joinable() && thread.get_id() != std::this_thread::get_id()) thread.join();
  group.threads.clear();
  std::lock_guard<std::mutex> lock(GroupsMutex);
  RunningGroups.erase(std::remove(RunningGroups.begin(), RunningGroups.end(), &group), RunningGroups.end());
}
