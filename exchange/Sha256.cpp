/*
 * Computes SHA-256 through one libcrypto context that lives as long as its object: bytes are added
 * in pieces, then the digest is finished and written as text.
 */
#include "exchange/Sha256.h"

#include <openssl/evp.h>

struct Sha256::State {
    EVP_MD_CTX* ctx = nullptr;
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
    state_->ctx = EVP_MD_CTX_new();
    EVP_DigestInit_ex(state_->ctx, EVP_sha256(), nullptr);
}

Sha256::~Sha256() {
    EVP_MD_CTX_free(state_->ctx);
}

void Sha256::Add(const void* data, size_t size) {
    if (size) EVP_DigestUpdate(state_->ctx, data, size);
}

std::string Sha256::Hex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(state_->ctx, digest, &length);
    // A finished context takes no more data until it is initialised again; this readies it for the
    // next input.
    EVP_DigestInit_ex(state_->ctx, EVP_sha256(), nullptr);
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        // High four bits first: byte 0x3A gives "3", then "a".
        hex += kDigits[digest[i] >> 4];
        hex += kDigits[digest[i] & 15];
    }
    return hex;
}

std::string Sha256Hex(const std::string& text) {
    Sha256 h;
    h.Add(text.data(), text.size());
    return h.Hex();
}
