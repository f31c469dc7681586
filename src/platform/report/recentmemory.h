#pragma once
// What a memo printed lately, kept while keeping it pays: a bounded map that, each time it
// fills, starts again only if at least an eighth of the lookups since found something. A
// column of unique texts (posting numbers, histories) soon costs nothing.
#include <QHash>

namespace report {

template <typename Key, typename Value>
class RecentMemory {
public:
    static constexpr qsizetype kCapacity = 4096;

    // False once the memory gave up: callers then skip the lookup altogether.
    bool active() const { return m_active; }

    const Value *find(const Key &key)
    {
        const auto seen = m_map.constFind(key);
        if (seen == m_map.constEnd())
            return nullptr;
        ++m_hits;
        return &*seen;
    }

    void remember(const Key &key, const Value &value)
    {
        if (!m_active)
            return;
        if (m_map.size() >= kCapacity) {
            m_active = m_hits >= kCapacity / 8;
            m_map.clear();
            m_hits = 0;
            if (!m_active)
                return;
            m_map.reserve(kCapacity); // filled again: grown once rather than doubled ten times
        }
        m_map.insert(key, value);
    }

private:
    QHash<Key, Value> m_map;
    qsizetype m_hits = 0;
    bool m_active = true;
};

} // namespace report
