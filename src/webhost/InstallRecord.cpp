#include "webhost/InstallRecord.h"

#include <charconv>
#include <optional>
#include <vector>

namespace vexa {

namespace {

// First line, then one line per file, then the last line: a record without it was cut short.
constexpr std::string_view kHeader = "vexa-install-record 1";
constexpr std::string_view kEnd = "end";

// A path may hold any byte but NUL; the three that would break a line are escaped.
std::string escaped(const std::string& path)
{
    std::string out;
    for (char c : path) {
        if (c == '%')
            out += "%25";
        else if (c == '\n')
            out += "%0A";
        else if (c == '\r')
            out += "%0D";
        else
            out += c;
    }
    return out;
}

std::optional<std::string> unescaped(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        const std::string_view code = text.substr(i + 1, 2);
        if (code == "25")
            out += '%';
        else if (code == "0A")
            out += '\n';
        else if (code == "0D")
            out += '\r';
        else
            return std::nullopt;
        i += 2;
    }
    return out;
}

template <class Number>
bool readNumber(std::string_view& line, Number& value)
{
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (error != std::errc() || end == line.data() + line.size() || *end != ' ')
        return false;
    line.remove_prefix(static_cast<std::size_t>(end - line.data()) + 1);
    return true;
}

bool readStamp(std::string_view& line, FileStamp& stamp, bool mayBeMissing)
{
    int known = 0;
    if (!readNumber(line, known) || !readNumber(line, stamp.size) || !readNumber(line, stamp.inode) ||
        !readNumber(line, stamp.modifiedNs) || !readNumber(line, stamp.changedNs))
        return false;
    if (known != 1 && !(known == 0 && mayBeMissing))
        return false;
    stamp.kind = known ? FileStamp::Kind::File : FileStamp::Kind::Missing;
    return true;
}

void writeStamp(std::string& out, const FileStamp& stamp)
{
    const bool known = stamp.kind == FileStamp::Kind::File;
    out += known ? "1 " : "0 ";
    out += std::to_string(stamp.size) + ' ' + std::to_string(stamp.inode) + ' ' + std::to_string(stamp.modifiedNs) +
           ' ' + std::to_string(stamp.changedNs) + ' ';
}

} // namespace

InstallRecord InstallRecord::parse(std::string_view text)
{
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            return {}; // the last line has no end: cut short
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (lines.size() < 2 || lines.front() != kHeader || lines.back() != kEnd)
        return {};
    InstallRecord record;
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        std::string_view line = lines[i];
        Entry entry;
        if (!readStamp(line, entry.source, true) || !readStamp(line, entry.installed, false))
            return {};
        std::optional<std::string> path = unescaped(line);
        if (!path || path->empty())
            return {};
        record.m_entries[*path] = entry;
    }
    return record;
}

std::string InstallRecord::text() const
{
    std::string out(kHeader);
    out += '\n';
    for (const auto& [path, entry] : m_entries) {
        writeStamp(out, entry.source);
        writeStamp(out, entry.installed);
        out += escaped(path);
        out += '\n';
    }
    out += kEnd;
    out += '\n';
    return out;
}

const InstallRecord::Entry* InstallRecord::find(const std::string& relative) const
{
    const auto found = m_entries.find(relative);
    return found == m_entries.end() ? nullptr : &found->second;
}

} // namespace vexa
