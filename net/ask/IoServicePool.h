#pragma once
// One io_context kept alive by a work guard and run by a fixed set of threads: every
// network completion, timer and reply callback of the client runs on them.
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

class CIoServicePool {
 public:
  explicit CIoServicePool(std::size_t threadCount);
  ~CIoServicePool();
  CIoServicePool(const CIoServicePool&) = delete;
  CIoServicePool& operator=(const CIoServicePool&) = delete;

  boost::asio::io_context& io() { return io_; }
  // Starts the threads once; later calls do nothing.
  void Start();
  // Drops the work guard, stops the service and joins the threads. Idempotent.
  void Stop();

 private:
  using WorkGuard = boost::asio::executor_work_guard<boost::asio::io_context::executor_type>;

  boost::asio::io_context io_;
  std::unique_ptr<WorkGuard> work_;
  std::vector<std::thread> threads_;
  std::size_t threadCount_;
};
