// Threads that draw for the printing programs while the main thread reads
// plots and sends the page. A run may end inside a page (a full disk ends it
// from the printer stream): its end of run unwinds through the group, which
// stops and joins its threads before the blocks they draw into and the
// records they read are given back. A run that ends by exit, with nothing
// unwound, has its exit handler stop every group still working.
#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

struct WorkerGroup {
  // Guards the group's own flags and whatever state its users keep with it;
  // `changed` is notified on every change.
  std::mutex mutex;
  std::condition_variable changed;
  bool stopping = false;  // the run is ending: leave at the next wait
  std::vector<std::thread> threads;

  WorkerGroup() = default;
  WorkerGroup(const WorkerGroup&) = delete;
  WorkerGroup& operator=(const WorkerGroup&) = delete;
  // The threads never outlive their group: those still working are stopped
  // and joined.
  ~WorkerGroup();
};

// Starts up to `count` threads running `work`; returns how many started
// (none when the system gives no thread).
int StartWorkers(WorkerGroup& group, int count, const std::function<void()>& work);
// Waits until `ready` holds under the group's lock; false when the group is
// stopping instead.
bool WaitInGroup(WorkerGroup& group, std::unique_lock<std::mutex>& lock, const std::function<bool()>& ready);
// Joins the threads, which have returned or will return on their own.
void JoinWorkers(WorkerGroup& group);
