#include "audio-host/CaptureSelection.h"

#include "audio-host/ProcessTable.h"

CaptureSelection::CaptureSelection(pid_t root, bool exclude)
    : m_root(root)
    , m_exclude(exclude) {}

CaptureSelection CaptureSelection::processTree(pid_t root) {
    return CaptureSelection(root, false);
}

CaptureSelection CaptureSelection::allExcept(pid_t root) {
    return CaptureSelection(root, true);
}

std::unordered_set<pid_t> CaptureSelection::currentTree() const {
    const auto pids = ProcessTable().descendants(m_root);
    return {pids.begin(), pids.end()};
}

bool CaptureSelection::includes(pid_t pid, const std::unordered_set<pid_t>& tree) const {
    if (pid <= 0)
        return m_exclude; // streams of no process are never a process's own, so only "everything" takes them
    return tree.count(pid) != 0 ? !m_exclude : m_exclude;
}
