// Wrapper objects handed out for handles the layer does not own (FromHandle).
// They live on the calling thread until its outermost message dispatch ends,
// so a pointer stays valid for the whole handler that obtained it.
#pragma once
#include <memory>
#include <utility>

namespace zq::mfc {

struct TempObject {
  virtual ~TempObject() = default;
};

void KeepTemporary(std::unique_ptr<TempObject> object);

// Marks one message dispatch on this thread; the outermost one frees the
// temporaries when it ends.
class DispatchScope {
 public:
  DispatchScope();
  ~DispatchScope();
  DispatchScope(const DispatchScope&) = delete;
  DispatchScope& operator=(const DispatchScope&) = delete;
};

template <class T, class... Args>
T* MakeTemporary(Args&&... args) {
  auto object = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = object.get();
  KeepTemporary(std::move(object));
  return raw;
}

}  // namespace zq::mfc
