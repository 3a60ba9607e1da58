/*
 * Allocates, frees and checks the arrays of one side. Complete requires exact sizes, and the
 * analysis's Ready relies on that.
 */
#include "shading/dust_lines.h"

namespace shading {
namespace {

template <typename T>
bool AllocateOnce(LineArray<T>& array, size_t count) {
  // A present array is never reallocated: a matching size counts as success, any other size as
  // failure.
  if (array.present()) return array.size() == count;
  return array.Allocate(count);
}

}  // namespace

bool SideLines::Allocate(unsigned pixels) {
  const size_t n = pixels;
  bool ok = true;
  // Every array is tried even after a failure, and those that were made stay allocated.
  for (auto& column : columns) ok = AllocateOnce(column, n) && ok;
  ok = AllocateOnce(averaged, 3 * n) && ok;
  ok = AllocateOnce(median, 3 * n) && ok;
  ok = AllocateOnce(revision, kShadingOffset + n) && ok;
  return ok;
}

void SideLines::Release() {
  for (auto& column : columns) column.Release();
  averaged.Release();
  median.Release();
  revision.Release();
}

bool SideLines::Complete(unsigned pixels) const {
  const size_t n = pixels;
  for (const auto& column : columns)
    if (!column.present() || column.size() != n) return false;
  return averaged.present() && averaged.size() == 3 * n && median.present() && median.size() == 3 * n &&
         revision.present() && revision.size() == kShadingOffset + n;
}

}  // namespace shading
