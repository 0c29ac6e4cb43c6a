#pragma once

#include <sys/types.h>
#include <unordered_set>

// Which processes' audio a capture takes: a process and its descendants, or everything except a process
// and its descendants. The tree is read again whenever a new stream has to be judged, so processes the
// target starts later are followed.
class CaptureSelection {
public:
    static CaptureSelection processTree(pid_t root);
    static CaptureSelection allExcept(pid_t root);

    // The root and its current descendants.
    std::unordered_set<pid_t> currentTree() const;
    // Whether a stream owned by `pid` (-1 when it has no process) belongs to the capture, given a tree
    // from currentTree().
    bool includes(pid_t pid, const std::unordered_set<pid_t>& tree) const;

    pid_t root() const { return m_root; }
    bool excludes() const { return m_exclude; }

private:
    CaptureSelection(pid_t root, bool exclude);

    pid_t m_root;
    bool m_exclude;
};
