#include "services/SealedBox.h"

#include <memory>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {
struct ContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;

unsigned char* bytes(QByteArray& array) {
    return reinterpret_cast<unsigned char*>(array.data());
}

const unsigned char* bytes(const QByteArray& array) {
    return reinterpret_cast<const unsigned char*>(array.constData());
}
} // namespace

std::optional<QByteArray> SealedBox::randomBytes(int count) {
    QByteArray random(count, Qt::Uninitialized);
    if (RAND_bytes(bytes(random), count) != 1)
        return std::nullopt;
    return random;
}

std::optional<QByteArray> SealedBox::seal(const QByteArray& plain, const QByteArray& key) {
    const std::optional<QByteArray> nonce = randomBytes(kNonceBytes);
    if (key.size() != kKeyBytes || !nonce)
        return std::nullopt;
    QByteArray combined = *nonce;
    combined.resize(kNonceBytes + plain.size() + kTagBytes);
    unsigned char* cipher = bytes(combined) + kNonceBytes;

    Context context(EVP_CIPHER_CTX_new());
    int written = 0;
    int finalWritten = 0;
    if (!context ||
        EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(*nonce)) != 1 ||
        EVP_EncryptUpdate(context.get(), cipher, &written, bytes(plain), static_cast<int>(plain.size())) !=
            1 ||
        EVP_EncryptFinal_ex(context.get(), cipher + written, &finalWritten) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, cipher + plain.size()) != 1)
        return std::nullopt;
    return combined;
}

std::optional<QByteArray> SealedBox::open(const QByteArray& combined, const QByteArray& key) {
    if (key.size() != kKeyBytes || combined.size() < kNonceBytes + kTagBytes)
        return std::nullopt;
    const qsizetype cipherSize = combined.size() - kNonceBytes - kTagBytes;
    const unsigned char* cipher = bytes(combined) + kNonceBytes;
    QByteArray tag = combined.right(kTagBytes);
    QByteArray plain(cipherSize, Qt::Uninitialized);

    Context context(EVP_CIPHER_CTX_new());
    int written = 0;
    int finalWritten = 0;
    if (!context ||
        EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(combined)) != 1 ||
        EVP_DecryptUpdate(context.get(), bytes(plain), &written, cipher, static_cast<int>(cipherSize)) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(context.get(), bytes(plain) + written, &finalWritten) != 1)
        return std::nullopt;
    return plain;
}
