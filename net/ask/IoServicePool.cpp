/*
 * Runs one io_context on threadCount threads. The work guard keeps run() from returning while
 * idle; Stop drops it, stops the context and joins, after which Start does nothing.
 */
#include "IoServicePool.h"

CIoServicePool::CIoServicePool(std::size_t threadCount)
    : work_(new WorkGuard(io_.get_executor())), threadCount_(threadCount) {}

CIoServicePool::~CIoServicePool() { Stop(); }

void CIoServicePool::Start() {
  if (!threads_.empty() || !work_) return;
  for (std::size_t i = 0; i < threadCount_; ++i) threads_.emplace_back([this] { io_.run(); });
}

void CIoServicePool::Stop() {
  if (!work_) return;
  work_.reset();
  io_.stop();
  for (std::thread& thread : threads_)
    if (thread.joinable()) thread.join();
  threads_.clear();
}
