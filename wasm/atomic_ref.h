// SPDX-License-Identifier: GPL-3.0-or-later
// Emscripten's C++ library predates std::atomic_ref, which the transposition
// table uses for its relaxed loads and stores. The WebAssembly build includes
// this header first: it gives the same two operations through the compiler's
// atomic builtins, and nothing where the library has its own.
#pragma once

#include <atomic>
#include <cstddef>

#if !defined(__cpp_lib_atomic_ref)
namespace std {
template <typename T> struct atomic_ref {
    static constexpr size_t required_alignment = alignof(T);

    explicit atomic_ref(T &object) noexcept : object_(&object) {}
    T load(memory_order order) const noexcept { return __atomic_load_n(object_, int(order)); }
    void store(T value, memory_order order) const noexcept { __atomic_store_n(object_, value, int(order)); }

  private:
    T *object_;
};
} // namespace std
#endif
