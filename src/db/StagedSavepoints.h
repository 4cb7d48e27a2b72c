#pragma once

#include <utility>
#include <vector>

// The statement savepoints of a virtual table's staged changes. Inside a
// transaction SQLite opens a savepoint before each statement and goes back
// to it when the statement fails: what the table had staged then is kept
// here, so that a failed statement takes back only its own changes and the
// COMMIT writes whole statements. Levels are SQLite's.
template <class Changes>
class StagedSavepoints {
public:
    void save(int level, const Changes& staged)
    {
        release(level);
        m_saved.emplace_back(level, staged);
    }
    // Forgets the savepoint and every later one.
    void release(int level)
    {
        while (!m_saved.empty() && m_saved.back().first >= level)
            m_saved.pop_back();
    }
    // Puts back what was staged at the savepoint, which stays.
    void rollBackTo(int level, Changes& staged)
    {
        release(level + 1);
        if (!m_saved.empty() && m_saved.back().first == level)
            staged = m_saved.back().second;
    }
    void clear() { m_saved.clear(); }
    bool empty() const { return m_saved.empty(); }

private:
    std::vector<std::pair<int, Changes>> m_saved;
};
