#pragma once
// Recoverable failures (I/O, database, web view, bad input) come back as a Result.
#include <string>
#include <utility>
#include <variant>

namespace vexa {

struct Error {
    std::string message;
    // errno of the system call that failed, 0 when the failure has none: what a caller needs
    // to tell the player why (a full disk, no permission), never to be parsed out of message.
    int code = 0;
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Error error) : m_state(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<T>(m_state); }
    const T& value() const { return std::get<T>(m_state); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    const std::string& error() const { return std::get<Error>(m_state).message; }
    // The whole failure, to pass it on unchanged.
    const Error& failure() const { return std::get<Error>(m_state); }

private:
    std::variant<T, Error> m_state;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)), m_failed(true) {}

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return m_error.message; }
    const Error& failure() const { return m_error; }

private:
    Error m_error;
    bool m_failed = false;
};

inline Result<void> success() { return {}; }

} // namespace vexa
