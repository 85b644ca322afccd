#include "FileSystem.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vexa {

namespace fs = std::filesystem;

Result<std::string> LocalFileSystem::readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Error{"cannot open " + path + " for reading"};
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad())
        return Error{"cannot read " + path};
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
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return Error{"cannot open " + path + " for writing"};
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out)
        return Error{"cannot write " + path};
    return success();
}

} // namespace vexa
