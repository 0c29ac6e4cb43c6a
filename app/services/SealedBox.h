#pragma once

#include <QByteArray>

#include <optional>

// AES-256-GCM in the combined form: 12-byte nonce ‖ ciphertext ‖ 16-byte tag.
class SealedBox {
public:
    static constexpr int kKeyBytes = 32;
    static constexpr int kNonceBytes = 12;
    static constexpr int kTagBytes = 16;

    // Seals under a fresh random nonce; nothing when the key is not 32 bytes or the cipher fails.
    static std::optional<QByteArray> seal(const QByteArray& plain, const QByteArray& key);
    // Nothing when the box is too short, the key is wrong or any byte was changed.
    static std::optional<QByteArray> open(const QByteArray& combined, const QByteArray& key);
    // Bytes from the system's cryptographic random source; nothing if it fails.
    static std::optional<QByteArray> randomBytes(int count);
};
