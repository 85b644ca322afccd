#include "FileSystem.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vexa {

namespace fs = std::filesystem;

namespace {

std::string reason()
{
    return errno ? std::string(": ") + std::strerror(errno) : std::string();
}

} // namespace

Result<std::string> LocalFileSystem::readAll(const std::string& path)
{
    // A folder opens as a stream on Linux and then reads as empty; it must not pass for a file.
    std::error_code ec;
    if (fs::is_directory(path, ec))
        return Error{"cannot read " + path + ": it is a folder"};
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Error{"cannot open " + path + " for reading" + reason()};
    std::ostringstream buffer;
    // An empty file inserts nothing, which sets failbit on buffer; only the input side tells a fault.
    buffer << in.rdbuf();
    if (in.bad())
        return Error{"cannot read " + path + reason()};
    return buffer.str();
}

Result<void> LocalFileSystem::createDirectories(const std::string& path)
{
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec)
        return Error{"cannot create directory " + path + ": " + ec.message()};
    return success();
}

Result<void> LocalFileSystem::writeAll(const std::string& path, const std::string& bytes)
{
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return Error{"cannot open " + path + " for writing" + reason()};
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out)
        return Error{"cannot write " + path + reason()};
    return success();
}

} // namespace vexa
