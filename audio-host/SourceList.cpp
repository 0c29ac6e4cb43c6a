#include "audio-host/SourceList.h"

#include "audio-host/ProcessTable.h"
#include "audio-host/StaleCaptureSinks.h"

#include <algorithm>
#include <map>
#include <set>
#include <unistd.h>

namespace {

// Length of the valid UTF-8 sequence starting at `text[i]`, or 0 when it is not valid.
std::size_t utf8Length(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    std::uint32_t minimum = 0;
    std::uint32_t code = 0;
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        minimum = 0x80;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        minimum = 0x800;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        minimum = 0x10000;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

std::string SourceList::escape(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = utf8Length(text, i);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        if (length > 1) {
            out.append(text.substr(i, length));
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
        i += length;
    }
    return out;
}

bool SourceList::isSoundServer(const PulseClient& client) {
    static const std::set<std::string> kServerPrograms = {"pipewire", "pipewire-pulse", "wireplumber",
                                                          "pipewire-media-session", "pulseaudio"};
    return kServerPrograms.count(client.binary) != 0;
}

std::vector<Source> SourceList::build(const std::vector<PulseClient>& clients,
                                      const std::vector<PulseSinkInput>& sinkInputs,
                                      const ProcessTable& processes, pid_t excluded) {
    const std::vector<pid_t> excludedTree = processes.descendants(excluded);
    const std::set<pid_t> left(excludedTree.begin(), excludedTree.end());
    std::map<pid_t, PulseClient> byPid;
    std::map<std::uint32_t, pid_t> clientPids;
    for (const PulseClient& client : clients) {
        clientPids[client.index] = client.pid;
        if (client.pid > 0 && !left.count(client.pid) && !client.name.empty() && !isSoundServer(client))
            byPid[client.pid] = client;
    }
    // A client started by a listed application of the same program (same binary or name) is one of its
    // helpers: grouped, not listed. A desktop shell that merely launched an application does not own it.
    const auto sameProgram = [](const PulseClient& a, const PulseClient& b) {
        return a.name == b.name || (!a.binary.empty() && a.binary == b.binary);
    };
    std::vector<Source> sources;
    for (const auto& [pid, client] : byPid) {
        bool helper = false;
        std::set<pid_t> seen{pid};
        for (auto parent = processes.parentOf(pid); parent && *parent > 0 && seen.insert(*parent).second;
             parent = processes.parentOf(*parent)) {
            const auto owner = byPid.find(*parent);
            if (owner != byPid.end() && sameProgram(owner->second, client)) {
                helper = true;
                break;
            }
        }
        if (!helper)
            sources.push_back(Source{pid, client.name,
                                     client.applicationId.empty() ? client.binary : client.applicationId,
                                     false});
    }
    std::set<pid_t> playing;
    for (const PulseSinkInput& input : sinkInputs) {
        if (input.corked)
            continue;
        pid_t pid = input.pid;
        if (pid <= 0) {
            const auto client = clientPids.find(input.client);
            pid = client == clientPids.end() ? -1 : client->second;
        }
        if (pid > 0)
            playing.insert(pid);
    }
    for (Source& source : sources) {
        const auto tree = processes.descendants(source.pid);
        source.active =
            std::any_of(tree.begin(), tree.end(), [&](pid_t pid) { return playing.count(pid) != 0; });
    }
    std::stable_sort(sources.begin(), sources.end(), [](const Source& a, const Source& b) {
        if (a.active != b.active)
            return a.active;
        return a.label < b.label; // byte order of UTF-8 is code point order
    });
    return sources;
}

std::string SourceList::format(const std::vector<Source>& sources) {
    std::string text = "[";
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const Source& source = sources[i];
        if (i > 0)
            text += ',';
        text += R"({"id":"pid:)" + std::to_string(source.pid) + R"(","label":")" + escape(source.label) +
                R"(","bundleID":")" + escape(source.bundleId) + R"(","active":)" +
                (source.active ? "true" : "false") + "}";
    }
    text += "]\n";
    return text;
}

void SourceList::print() {
    std::vector<Source> sources;
    PulseContext context(PulseControl::hostIdentity());
    PulseControl control(context);
    std::vector<PulseClient> clients;
    std::vector<PulseSinkInput> sinkInputs;
    bool reached = false;
    {
        PulseContext::Lock lock(context);
        std::string error;
        if (context.readyContext(&error, std::chrono::seconds(3))) {
            reached = true;
            StaleCaptureSinks::clean(control);
            clients = control.clients();
            sinkInputs = control.sinkInputs();
        }
    }
    if (reached) {
        // The application that runs the listing, with everything it started (this host among them).
        // A host whose parent is gone (re-parented to an init) leaves out only itself.
        const pid_t parent = ::getppid();
        sources = build(clients, sinkInputs, ProcessTable(), parent > 1 ? parent : ::getpid());
    }
    const std::string text = format(sources);
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (written <= 0)
            return;
        done += static_cast<std::size_t>(written);
    }
}
