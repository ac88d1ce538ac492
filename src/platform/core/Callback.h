#pragma once
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/core/Slab.h"

/// A function taking and returning nothing, held by value: what the tweening engine calls when a
/// tween starts, steps, completes or is killed. Like std::function<void()> but move-only, and a
/// callable too large to sit inside it (a delayed call capturing two handles) goes to the
/// slab instead of the general allocator: a wave of delayed calls is made and released cheaply.
/// An empty std::function or null function pointer makes an empty Callback.
class Callback {
public:
    Callback() = default;
    Callback(std::nullptr_t) {}
    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, Callback> && std::is_invocable_v<D&>>>
    Callback(F&& fn) {
        Hold<D>(std::forward<F>(fn));
    }
    Callback(Callback&& other) noexcept { TakeFrom(other); }
    Callback& operator=(Callback&& other) noexcept {
        if (this != &other) {
            Reset();
            TakeFrom(other);
        }
        return *this;
    }
    /// Holds `fn` in place of what it held, made right here rather than moved in.
    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, Callback> && std::is_invocable_v<D&>>>
    Callback& operator=(F&& fn) {
        Reset();
        Hold<D>(std::forward<F>(fn));
        return *this;
    }
    Callback& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }
    Callback(const Callback&) = delete;
    Callback& operator=(const Callback&) = delete;
    ~Callback() { Reset(); }

    explicit operator bool() const { return ops != nullptr; }
    /// Calls the function; an empty Callback does nothing.
    void operator()() {
        if (ops) ops->call(storage);
    }

private:
    /// Room for a scene object's handle (Ref) and a number or two: what a delayed call of a
    /// scene object captures. The storage is aligned for any type, so this is the most that
    /// fits before the pointer to the operations without making a Callback larger.
    static constexpr std::size_t INLINE = 5 * sizeof(void*);

    struct Ops {
        void (*call)(void* storage);
        void (*move)(void* from, void* to) noexcept;  ///< Moves into `to`, leaving `from` destroyed.
        void (*destroy)(void* storage) noexcept;
    };
    template <class D>
    struct InlineOps {
        static D& Of(void* s) { return *std::launder(static_cast<D*>(s)); }
        static void Call(void* s) { Of(s)(); }
        static void Move(void* from, void* to) noexcept {
            ::new (to) D(std::move(Of(from)));
            Of(from).~D();
        }
        static void Destroy(void* s) noexcept { Of(s).~D(); }
        static constexpr Ops table{&Call, &Move, &Destroy};
    };
    template <class D>
    struct SlabOps {
        static D& Of(void* s) { return *static_cast<D*>(*static_cast<void**>(s)); }
        static void Call(void* s) { Of(s)(); }
        static void Move(void* from, void* to) noexcept { *static_cast<void**>(to) = *static_cast<void**>(from); }
        static void Destroy(void* s) noexcept {
            D* d = &Of(s);
            d->~D();
            Slab::Release(d, sizeof(D));
        }
        static constexpr Ops table{&Call, &Move, &Destroy};
    };

    /// Takes `fn` into this empty Callback.
    template <class D, class F>
    void Hold(F&& fn) {
        if constexpr (std::is_pointer_v<D> || std::is_same_v<D, std::function<void()>>) {
            if (!fn) return;
        }
        if constexpr (sizeof(D) <= INLINE && alignof(D) <= alignof(std::max_align_t) &&
                      std::is_nothrow_move_constructible_v<D>) {
            ::new (static_cast<void*>(storage)) D(std::forward<F>(fn));
            ops = &InlineOps<D>::table;
        } else {
            void* block = Slab::Allocate(sizeof(D));
            try {
                ::new (block) D(std::forward<F>(fn));
            } catch (...) {
                Slab::Release(block, sizeof(D));
                throw;
            }
            *reinterpret_cast<void**>(storage) = block;
            ops = &SlabOps<D>::table;
        }
    }
    void Reset() noexcept {
        if (!ops) return;
        const Ops* was = ops;
        ops = nullptr;
        was->destroy(storage);
    }
    void TakeFrom(Callback& other) noexcept {
        if (!other.ops) return;
        other.ops->move(other.storage, storage);
        ops = other.ops;
        other.ops = nullptr;
    }

    alignas(std::max_align_t) unsigned char storage[INLINE];
    const Ops* ops = nullptr;
};
