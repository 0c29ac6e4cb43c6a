#pragma once

#include <map>
#include <optional>
#include <sys/types.h>
#include <vector>

// Process ids and parents from /proc, read once when constructed.
class ProcessTable {
public:
    ProcessTable();
    // For tests: parent of each process.
    explicit ProcessTable(const std::map<pid_t, pid_t>& parents);

    // `pid` followed by all its descendants, depth first.
    // The first element is always `pid`, whether or not such a process exists.
    std::vector<pid_t> descendants(pid_t pid) const;
    std::optional<pid_t> parentOf(pid_t pid) const;

    // The parent id of one process, read now; nothing when it does not exist.
    static std::optional<pid_t> readParent(pid_t pid);

private:
    void add(pid_t pid, pid_t parent);

    std::map<pid_t, pid_t> m_parents;
    std::map<pid_t, std::vector<pid_t>> m_children;
};
