#pragma once
// Internal to db/: the one path every Firebird call takes. Included only by
// db/*.cpp, so the rest of the program never sees the vendor API.

#include <firebird/Interface.h>

#include <utility>

namespace db {

// A status wrapper that turns every error the client reports into
// db::DatabaseError carrying the server's formatted text. Pass `&status` to
// each call of the OO API; the call throws on failure.
class StatusWrapper : public Firebird::BaseStatusWrapper<StatusWrapper> {
public:
    explicit StatusWrapper(Firebird::IMaster* master);
    ~StatusWrapper();
    StatusWrapper(const StatusWrapper&) = delete;
    StatusWrapper& operator=(const StatusWrapper&) = delete;

    // Called by the OO API after each call.
    static void checkException(StatusWrapper* status);

private:
    Firebird::IMaster* master_;
};

// Owner of a reference-counted interface (attachment, transaction, statement,
// metadata): released when the owner goes. Release() hands it back without
// releasing, for the calls that consume the interface on success.
template <typename T>
class Ref {
public:
    Ref() = default;
    explicit Ref(T* handle) : handle_(handle) {}
    ~Ref() { reset(); }
    Ref(Ref&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    T* get() const { return handle_; }
    T* operator->() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

    // Forgets the handle after a call that released it (commit, detach, free).
    void Consumed() { handle_ = nullptr; }
    void reset(T* handle = nullptr) {
        if (handle_) handle_->release();
        handle_ = handle;
    }

private:
    T* handle_ = nullptr;
};

// Owner of a disposable parameter-block builder.
class XpbBuilder {
public:
    XpbBuilder(Firebird::IMaster* master, unsigned kind);
    ~XpbBuilder();
    XpbBuilder(const XpbBuilder&) = delete;
    XpbBuilder& operator=(const XpbBuilder&) = delete;

    Firebird::IXpbBuilder* operator->() const { return builder_; }
    unsigned Length(StatusWrapper& status) const;
    const unsigned char* Buffer(StatusWrapper& status) const;

private:
    Firebird::IXpbBuilder* builder_;
};

}  // namespace db
