#pragma once

#include <cassert>
#include <optional>
#include <utility>
#include <variant>

namespace caliprog {

// What a function that can fail returns: its value, or a failure. A failure
// is a small struct of the operation: an enum saying what went wrong and the
// detail a person needs (a path, a line, the system's reason). The core
// gives no texts; each front end turns failures into texts in one place.
template <typename T, typename Failure>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T& value() const& { assert(ok()); return std::get<0>(state_); }
    T& value() & { assert(ok()); return std::get<0>(state_); }
    T&& value() && { assert(ok()); return std::get<0>(std::move(state_)); }
    const T& operator*() const& { return value(); }
    T& operator*() & { return value(); }
    const T* operator->() const { return &value(); }
    T* operator->() { return &value(); }

    const Failure& failure() const { assert(!ok()); return std::get<1>(state_); }

private:
    std::variant<T, Failure> state_;
};

// For work that gives nothing back but can fail.
template <typename Failure>
class [[nodiscard]] Result<void, Failure> {
public:
    Result() = default;
    Result(Failure failure) : failure_(std::move(failure)) {}

    bool ok() const { return !failure_.has_value(); }
    explicit operator bool() const { return ok(); }

    const Failure& failure() const { assert(!ok()); return *failure_; }

private:
    std::optional<Failure> failure_;
};

}  // namespace caliprog
