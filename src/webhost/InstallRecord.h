#pragma once
// What the last install left in the page's folder: for each file, the stamp of the package's
// file it was copied from and the stamp of the copy as it was left. A file is whole and up to
// date only while both still match, so the record never has to be trusted on its own word: a
// copy cut short, rewritten or replaced since has another stamp than the one recorded.
#include "FileSystem.h"

#include <map>
#include <string>
#include <string_view>

namespace vexa {

class InstallRecord {
public:
    struct Entry {
        FileStamp source;    // Missing when the package cannot be stamped (read through loads)
        FileStamp installed; // the copy in the page's folder, right after it was put in place
        bool operator==(const Entry&) const = default;
    };

    // A record that is damaged or cut short reads as empty: every file is then copied again.
    static InstallRecord parse(std::string_view text);
    std::string text() const;

    const Entry* find(const std::string& relative) const;
    void set(const std::string& relative, const Entry& entry) { m_entries[relative] = entry; }
    void erase(const std::string& relative) { m_entries.erase(relative); }
    const std::map<std::string, Entry>& entries() const { return m_entries; }

private:
    std::map<std::string, Entry> m_entries;
};

} // namespace vexa
