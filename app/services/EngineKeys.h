#pragma once

#include <QString>

#include <optional>

// The user's own long-term provider keys for the embedded backend: a Gemini API key, a DashScope key with
// the region it belongs to, and an OpenAI API key, any of them. The keys live in the Secret Service only,
// each as its own item (service "orvanta.desktop.session", account "gemini_api_key" / "dashscope_api_key" /
// "openai_api_key"); when the keyring cannot keep
// them they are held by this process for this run only, never in a file or the log. The region is a plain
// preference. Main thread (keyring calls are bounded by CredentialVault).
class EngineKeys {
public:
    struct Keys {
        QString gemini;
        QString dashscope;
        // "intl" (Singapore) or "cn" (Beijing), the DashScope key's region.
        QString region = QStringLiteral("intl");
        QString openai;

        bool empty() const { return gemini.isEmpty() && dashscope.isEmpty() && openai.isEmpty(); }
        friend bool operator==(const Keys&, const Keys&) = default;
    };
    enum class Kept { keyring, thisRunOnly };

    // The stored keys (this run's when the keyring could not keep them), or nothing when none is stored.
    static std::optional<Keys> load();
    static Kept save(const Keys& keys);
    // `typed` with each empty key taken from the stored ones: a stored key is never shown again, so adding
    // one key must not drop another.
    static Keys withStored(Keys typed, const std::optional<Keys>& stored);
    // Removes every item from the keyring and this run's copy; false when the keyring could not be asked.
    static bool forget();

    static inline const QString kGeminiAccount = QStringLiteral("gemini_api_key");
    static inline const QString kDashScopeAccount = QStringLiteral("dashscope_api_key");
    static inline const QString kOpenAiAccount = QStringLiteral("openai_api_key");
    static inline const QString kRegionKey = QStringLiteral("orvanta.ownKey.region");
};
