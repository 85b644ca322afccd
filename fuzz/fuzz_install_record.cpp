// The installer's record: reading any text never crashes, and a record read back from the
// text it writes is the same record, whatever bytes its paths hold.
#include "webhost/InstallRecord.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const vexa::InstallRecord read = vexa::InstallRecord::parse(input);
    if (!(vexa::InstallRecord::parse(read.text()).entries() == read.entries()))
        std::abort();

    // The input as one path (NUL excepted: no path holds one) with a stamp built from its size.
    if (input.empty() || input.find('\0') != std::string_view::npos)
        return 0;
    vexa::InstallRecord made;
    vexa::FileStamp stamp;
    stamp.kind = vexa::FileStamp::Kind::File;
    stamp.size = size;
    stamp.inode = size * 7;
    stamp.modifiedNs = -static_cast<std::int64_t>(size);
    stamp.changedNs = static_cast<std::int64_t>(size) << 20;
    made.set(std::string(input), {vexa::FileStamp{}, stamp});
    if (!(vexa::InstallRecord::parse(made.text()).entries() == made.entries()))
        std::abort();
    return 0;
}
