#pragma once
// The owner of a window's pending replies. A window holds one AskOwner as a member and
// binds its callbacks with it; once the owner is revoked (its destructor does so), no
// callback bound with it runs again, and Revoke waits for one already running to end.
// So a reply that arrives after its window is gone touches nothing.
//
// Callbacks bound to an owner must not wait for the owner's thread (post, never send).
// A callback may revoke its own owner: Revoke then waits only for the others.
#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class AskOwner {
 public:
  AskOwner() : state_(std::make_shared<State>()) {}
  ~AskOwner() { Revoke(); }
  AskOwner(const AskOwner&) = delete;
  AskOwner& operator=(const AskOwner&) = delete;

  // After it returns, callbacks of this owner neither run nor are running (but for the
  // one that called it, when one did).
  void Revoke() {
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->alive = false;
    state_->idle.wait(lock, [&] {
      return std::all_of(state_->runningOn.begin(), state_->runningOn.end(),
                         [&](std::thread::id id) { return id == self; });
    });
  }
  bool Alive() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->alive;
  }

  // Shared by the callbacks bound with this owner; they may outlive it.
  struct State {
    std::mutex mutex;
    std::condition_variable idle;
    bool alive = true;
    std::vector<std::thread::id> runningOn;  // one entry per callback running now

    // Enter before running a callback; false when the owner is gone.
    bool Enter() {
      std::lock_guard<std::mutex> lock(mutex);
      if (!alive) return false;
      runningOn.push_back(std::this_thread::get_id());
      return true;
    }
    void Leave() {
      std::lock_guard<std::mutex> lock(mutex);
      runningOn.erase(std::find(runningOn.begin(), runningOn.end(), std::this_thread::get_id()));
      idle.notify_all();
    }
  };
  std::shared_ptr<State> Token() const { return state_; }

 private:
  std::shared_ptr<State> state_;
};
