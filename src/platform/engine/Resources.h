#pragma once
// Resources by path under the assets folder, loaded once and shared:
//   "prefab/ConfirmPanel" -> prefab/ConfirmPanel.json, "scenes/main" -> scenes/main.json,
//   "sprites/but_home" -> sprites/but_home.png, "fonts/arial" -> fonts/arial.ttf,
//   "sounds/press_button" -> sounds/press_button.{wav,ogg,mp3},
//   "shaders/saturation" -> shaders/saturation.json (a material description).
#include "JsonValue.h"
#include "Math.h"
#include "Result.h"

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace vexa {

class FileSystem;
class Log;

struct Sprite {
    std::string path; // resource path
    std::string file; // file on disk
    int widthPixels = 0;
    int heightPixels = 0;
    float pixelsPerUnit = 100;
    Vec2 sizeInUnits() const { return {widthPixels / pixelsPerUnit, heightPixels / pixelsPerUnit}; }
};

struct Font {
    std::string path;
    std::string file;
};

// A material names a shader the renderer knows ("saturation") and its parameters.
struct Material {
    std::string path;
    std::string shader;
    std::map<std::string, float> parameters;
};

struct AudioClip {
    std::string path;
    std::string file;
};

class Resources {
public:
    // Reads through the platform's file operations, so a test can fail a read.
    Resources(FileSystem& files, std::string root);
    const std::string& root() const { return m_root; }
    // Where failures are reported; standard output until set.
    void setLog(const Log* log) { m_log = log; }

    // null (and a log line) when the resource does not exist or cannot be read.
    std::shared_ptr<const Sprite> sprite(std::string_view path);
    std::shared_ptr<const Font> font(std::string_view path);
    std::shared_ptr<const Material> material(std::string_view path);
    std::shared_ptr<const AudioClip> audioClip(std::string_view path);
    // Scene and template files.
    Result<JsonValue> json(std::string_view path);

    std::size_t loadedCount() const;
    std::size_t loadedSprites() const { return m_sprites.size(); }
    std::size_t loadedMaterials() const { return m_materials.size(); }
    std::size_t loadedAudioClips() const { return m_clips.size(); }

private:
    void report(const std::string& line) const;
    // The first of root/path + extension that is a regular file; empty when none.
    std::string existingFile(std::string_view path, std::initializer_list<const char*> extensions) const;

    FileSystem& m_files;
    template <class T>
    using Cache = std::map<std::string, std::shared_ptr<const T>, std::less<>>;
    // The cached resource, or the first existing file of path + extension made into one and cached.
    template <class T, class Make>
    std::shared_ptr<const T> loadOnce(Cache<T>& cache, std::string_view path,
                                      std::initializer_list<const char*> extensions, Make make);

    std::string m_root;
    const Log* m_log = nullptr;
    Cache<Sprite> m_sprites;
    Cache<Font> m_fonts;
    Cache<Material> m_materials;
    Cache<AudioClip> m_clips;
    std::map<std::string, JsonValue, std::less<>> m_json;
};

} // namespace vexa
