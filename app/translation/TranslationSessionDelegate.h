#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class TranslationSession;

// Receiver of everything a TranslationSession reports. Audio arrives on the network thread; every other
// call on the main thread.
class TranslationSessionDelegate {
public:
    virtual ~TranslationSessionDelegate() = default;
    // Translated audio as the engine sent it (16-bit little-endian mono, 24 kHz). Network thread.
    virtual void sessionDidProduceAudio(TranslationSession* session, const QByteArray& pcm) = 0;
    // The engine cut its answer short; audio queued from it must not play on. Network thread, in order with
    // the audio.
    virtual void sessionWasInterrupted(TranslationSession* session) = 0;
    virtual void sessionDidTranscribeSource(TranslationSession* session, const QString& text,
                                            bool isFinal) = 0;
    virtual void sessionDidTranscribeTarget(TranslationSession* session, const QString& text,
                                            bool isFinal) = 0;
    virtual void sessionDidUpdateTargetSnapshot(TranslationSession* session, const QString& text) = 0;
    // The engine named the language it hears or the speaker of the turn in progress; empty is unknown.
    virtual void sessionDidDetect(TranslationSession* session, const QString& language,
                                  const QString& speaker) = 0;
    virtual void sessionDidFail(TranslationSession* session, const QString& reason) = 0;
    virtual void sessionDidBecomeReady(TranslationSession* session) = 0;
    // The engine will end the connection; `secondsLeft` is absent when it did not say or was unreadable.
    virtual void sessionWillGoAway(TranslationSession* session, std::optional<double> secondsLeft) = 0;
};
