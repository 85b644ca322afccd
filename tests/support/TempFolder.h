#pragma once
// A fresh folder under the system's temporary folder, removed with everything
// in it when dropped. Shared by the tests, the benchmarks and the fuzz targets.
#include <string>

namespace vexa::test {

class TempFolder {
public:
    // Throws std::runtime_error when the folder cannot be made.
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& relative) const { return m_path + "/" + relative; }

    // Writes a file below the folder, its parent folders made as needed.
    void write(const std::string& relative, const std::string& bytes) const;

private:
    std::string m_path;
};

// The whole file; empty when it cannot be read.
std::string readFile(const std::string& path);

} // namespace vexa::test
