// Save records: reading any stored text never crashes, and every record the
// store writes gives back exactly the data text it was given, whatever the
// key and the data contain.
#include "webhost/SaveGame.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    // The input as a stored text under a key taken from its first line.
    const std::size_t newline = input.find('\n');
    const std::string_view key = newline == std::string_view::npos ? std::string_view() : input.substr(0, newline);
    const std::string_view rest = newline == std::string_view::npos ? input : input.substr(newline + 1);
    if (auto found = vexa::SaveGame::gameDataOf(rest, key)) {
        // A view into the text it was read from.
        if (found->data() < rest.data() || found->data() + found->size() > rest.data() + rest.size())
            std::abort();
    }

    // The input as a key and a data text of a record written by the store.
    const vexa::SaveGame record(std::string(key), "6/11/2024 7:05:09 PM", "Vexa Headless", "1.0", "guest",
                                std::string(rest));
    const std::string text = record.toJSON();
    auto back = vexa::SaveGame::gameDataOf(text, key);
    if (!back || *back != rest)
        std::abort();
    return 0;
}
