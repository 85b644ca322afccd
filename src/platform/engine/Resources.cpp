#include "Resources.h"

#include "FileSystem.h"
#include "Log.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace vexa {

namespace {

std::uint32_t bigEndian32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

// Width and height from a PNG's IHDR chunk, which the format requires to come
// first, right after the 8-byte signature. Enough for sizing; no pixels are decoded.
std::optional<std::pair<int, int>> pngDimensions(const std::string& bytes)
{
    std::array<unsigned char, 24> head{};
    if (bytes.size() < head.size())
        return std::nullopt;
    std::copy_n(bytes.begin(), head.size(), head.begin());
    static constexpr std::array<unsigned char, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (std::size_t i = 0; i < kSignature.size(); ++i)
        if (head[i] != kSignature[i])
            return std::nullopt;
    if (bigEndian32(&head[8]) != 13 || head[12] != 'I' || head[13] != 'H' || head[14] != 'D' || head[15] != 'R')
        return std::nullopt;
    std::uint32_t width = bigEndian32(&head[16]);
    std::uint32_t height = bigEndian32(&head[20]);
    // The format caps both at 2^31 - 1 and forbids zero.
    if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu)
        return std::nullopt;
    return std::pair<int, int>{static_cast<int>(width), static_cast<int>(height)};
}

} // namespace

Resources::Resources(FileSystem& files, std::string root) : m_files(files), m_root(std::move(root)) {}

void Resources::report(const std::string& line) const
{
    if (m_log) {
        m_log->line(line);
        return;
    }
    static const Log fallback;
    fallback.line(line);
}

std::string Resources::existingFile(std::string_view path, std::initializer_list<const char*> extensions) const
{
    for (const char* extension : extensions) {
        std::string file = m_root + "/" + std::string(path) + extension;
        if (m_files.isFile(file))
            return file;
    }
    return {};
}

template <class T, class Make>
std::shared_ptr<const T> Resources::loadOnce(Cache<T>& cache, std::string_view path,
                                             std::initializer_list<const char*> extensions, Make make)
{
    if (auto it = cache.find(path); it != cache.end())
        return it->second;
    std::string file = existingFile(path, extensions);
    if (file.empty()) {
        report("Resource not found: " + std::string(path));
        return nullptr;
    }
    // null when the file is there but unusable; make has said why.
    std::shared_ptr<T> made = make(file);
    if (!made)
        return nullptr;
    made->path = std::string(path);
    cache.emplace(std::string(path), made);
    return made;
}

std::shared_ptr<const Sprite> Resources::sprite(std::string_view path)
{
    return loadOnce(m_sprites, path, {".png"}, [&](const std::string& file) -> std::shared_ptr<Sprite> {
        auto bytes = m_files.readAll(file);
        if (!bytes) {
            report("Cannot read sprite " + std::string(path) + ": " + bytes.error());
            return nullptr;
        }
        auto size = pngDimensions(*bytes);
        if (!size) {
            report("Cannot read sprite " + std::string(path) + ": not a PNG image");
            return nullptr;
        }
        auto sprite = std::make_shared<Sprite>();
        sprite->file = file;
        sprite->widthPixels = size->first;
        sprite->heightPixels = size->second;
        return sprite;
    });
}

std::shared_ptr<const Font> Resources::font(std::string_view path)
{
    return loadOnce(m_fonts, path, {".ttf", ".otf"}, [](const std::string& file) {
        auto font = std::make_shared<Font>();
        font->file = file;
        return font;
    });
}

std::shared_ptr<const Material> Resources::material(std::string_view path)
{
    return loadOnce(m_materials, path, {".json"}, [&](const std::string& file) -> std::shared_ptr<Material> {
        auto text = m_files.readAll(file);
        if (!text) {
            report("Cannot read material " + std::string(path) + ": " + text.error());
            return nullptr;
        }
        auto parsed = JsonValue::parse(*text);
        std::optional<std::string> shader;
        if (parsed.ok())
            if (auto field = parsed->get("shader"))
                shader = field->asString();
        if (!shader) {
            report("Cannot read material " + std::string(path) + ": expected {\"shader\": ..., \"parameters\": {...}}");
            return nullptr;
        }
        auto material = std::make_shared<Material>();
        material->shader = std::move(*shader);
        if (auto parameters = parsed->get("parameters")) {
            for (auto& [name, value] : parameters->members()) {
                if (auto number = value.asNumber())
                    material->parameters[name] = static_cast<float>(*number);
                else
                    report("Material " + std::string(path) + ": parameter \"" + name + "\" is not a number");
            }
        }
        return material;
    });
}

std::shared_ptr<const AudioClip> Resources::audioClip(std::string_view path)
{
    return loadOnce(m_clips, path, {".wav", ".ogg", ".mp3"}, [](const std::string& file) {
        auto clip = std::make_shared<AudioClip>();
        clip->file = file;
        return clip;
    });
}

Result<JsonValue> Resources::json(std::string_view path)
{
    if (auto it = m_json.find(path); it != m_json.end())
        return it->second;
    std::string file = existingFile(path, {".json"});
    if (file.empty()) {
        std::string message = "Resource not found: " + std::string(path);
        report(message);
        return Error{message};
    }
    auto text = m_files.readAll(file);
    if (!text) {
        std::string message = "Cannot read " + std::string(path) + ": " + text.error();
        report(message);
        return Error{message};
    }
    auto parsed = JsonValue::parse(*text);
    if (!parsed.ok()) {
        std::string message = "Cannot parse " + std::string(path) + ": " + parsed.error();
        report(message);
        return Error{message};
    }
    m_json.emplace(std::string(path), parsed.value());
    return parsed;
}

std::size_t Resources::loadedCount() const
{
    return m_sprites.size() + m_fonts.size() + m_materials.size() + m_clips.size() + m_json.size();
}

} // namespace vexa
