#include "audio-host/ProcessTable.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

ProcessTable::ProcessTable() {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir("/proc"), ::closedir);
    if (!dir)
        return;
    std::set<pid_t> pids;
    while (const dirent* entry = ::readdir(dir.get())) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid > 0 && end && *end == '\0')
            pids.insert(static_cast<pid_t>(pid));
    }
    for (const pid_t pid : pids)
        if (const auto parent = readParent(pid))
            add(pid, *parent);
}

ProcessTable::ProcessTable(const std::map<pid_t, pid_t>& parents) {
    for (const auto& [pid, parent] : parents)
        add(pid, parent);
}

void ProcessTable::add(pid_t pid, pid_t parent) {
    m_parents[pid] = parent;
    m_children[parent].push_back(pid);
}

std::vector<pid_t> ProcessTable::descendants(pid_t pid) const {
    std::vector<pid_t> result;
    std::set<pid_t> seen;
    std::vector<pid_t> stack{pid};
    while (!stack.empty()) {
        const pid_t next = stack.back();
        stack.pop_back();
        if (!seen.insert(next).second)
            continue;
        result.push_back(next);
        const auto children = m_children.find(next);
        if (children != m_children.end())
            stack.insert(stack.end(), children->second.begin(), children->second.end());
    }
    return result;
}

std::optional<pid_t> ProcessTable::parentOf(pid_t pid) const {
    const auto found = m_parents.find(pid);
    if (found == m_parents.end())
        return std::nullopt;
    return found->second;
}

std::optional<pid_t> ProcessTable::readParent(pid_t pid) {
    // Plain reads: a process that ends while it is read fails with ESRCH, which std::ifstream turns into
    // an exception.
    const int fd = ::open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string text(4096, '\0');
    const ssize_t got = ::read(fd, text.data(), text.size());
    ::close(fd);
    if (got <= 0)
        return std::nullopt;
    text.resize(static_cast<size_t>(got));
    // The command name in parentheses may itself hold spaces and parentheses: parse after the last ')'.
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream rest(text.substr(close + 1));
    std::string state;
    long parent = -1;
    if (!(rest >> state >> parent) || parent < 0)
        return std::nullopt;
    return static_cast<pid_t>(parent);
}
