// SHA-256 of files and archive entries, through OpenSSL's libcrypto (which libzip links too).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class Sha256 {
  public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void Add(const void* data, size_t size);
    // The digest of everything added, as 64 lowercase hexadecimal digits; starts over.
    std::string Hex();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// The digest of `text`, as Sha256::Hex gives it.
std::string Sha256Hex(const std::string& text);
