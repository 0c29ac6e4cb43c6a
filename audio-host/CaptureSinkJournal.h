#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

// Where each stream moved into a private capture sink came from, kept in a file of the user's runtime
// folder so that a later host can send the streams home when the host that moved them was killed.
// File: one line per stream, "<sink input index> <original sink name>".
class CaptureSinkJournal {
public:
    explicit CaptureSinkJournal(std::string captureSinkName);

    // Rewrites the file with `origins` (sink input index → original sink name).
    void save(const std::map<std::uint32_t, std::string>& origins) const;
    std::map<std::uint32_t, std::string> load() const;
    void remove() const;

    // Nothing when there is no private folder (then no journal is kept).
    std::optional<std::string> path() const;
    // The folder of the journals, created 0700: $XDG_RUNTIME_DIR/orvanta-audio-host, else
    // /tmp/orvanta-audio-host-<uid>. Nothing unless it is a folder (not a link) of this user with no access
    // for anyone else. Files in it are never opened through a link.
    static std::optional<std::string> folder();

private:
    std::string m_captureSinkName;
};
