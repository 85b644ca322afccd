#pragma once
// Shared by the engine tests: a harness on the test assets and a real component
// that writes its callbacks into a journal.
#include "Camera.h"
#include "Component.h"
#include "Engine.h"
#include "Gui.h"
#include "HeadlessHarness.h"
#include "JsonFields.h"
#include "JsonValue.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vexa::test {

inline HarnessOptions engineAssets()
{
    HarnessOptions options;
    options.assetsRoot = VEXA_TEST_DATA_DIR "/engine";
    return options;
}

// Every callback of every probe, in the order they ran: "create:A", "start:A", "update:A" ...
struct Journal {
    std::vector<std::string> entries;
    // Entries of one kind ("start"), as their tags.
    std::vector<std::string> tagsOf(const std::string& kind) const
    {
        std::vector<std::string> tags;
        for (auto& e : entries)
            if (e.rfind(kind + ":", 0) == 0)
                tags.push_back(e.substr(kind.size() + 1));
        return tags;
    }
};

class Probe : public Component {
public:
    explicit Probe(Journal* journal = nullptr, std::string tag = {}) : tag(std::move(tag)), m_journal(journal) {}

    void readFields(const JsonValue& fields) override
    {
        if (auto t = field::member(fields, "tag"))
            tag = t->asString().value_or("");
    }

    std::string tag;
    int creates = 0, starts = 0, updates = 0, overs = 0, exits = 0, sceneLoads = 0;
    std::vector<bool> focus;
    // Run inside the callback of the same name, after it is journaled.
    std::function<void(Probe&)> whenCreated, whenStarted, whenUpdated;
    std::function<void(Probe&, Gui&)> whenGui;

protected:
    void onCreate() override
    {
        ++creates;
        note("create");
        if (whenCreated)
            whenCreated(*this);
    }
    void onStart() override
    {
        ++starts;
        note("start");
        if (whenStarted)
            whenStarted(*this);
    }
    void onUpdate() override
    {
        ++updates;
        note("update");
        if (whenUpdated)
            whenUpdated(*this);
    }
    void onPointerOver() override
    {
        ++overs;
        note("over");
    }
    void onPointerExit() override
    {
        ++exits;
        note("exit");
    }
    void onApplicationFocus(bool hasFocus) override
    {
        focus.push_back(hasFocus);
        note(hasFocus ? "focus" : "blur");
    }
    void onGui(Gui& gui) override
    {
        if (whenGui)
            whenGui(*this, gui);
    }
    void onSceneLoaded() override
    {
        ++sceneLoads;
        note("loaded");
    }

private:
    void note(const char* kind)
    {
        if (m_journal)
            m_journal->entries.push_back(std::string(kind) + ":" + tag);
    }
    Journal* m_journal;
};

// A harness whose registry knows "Probe", writing into journal.
class EngineTest {
public:
    EngineTest() : harness({}, engineAssets())
    {
        engine().registry().add("Probe", [this] { return std::make_unique<Probe>(&journal); });
    }
    Engine& engine() { return harness.engine(); }
    HeadlessPlatform& platform() { return harness.platform(); }

    // A 1000 x 2000 pixel screen through a camera 20 units high at the origin: one unit is
    // 100 pixels, world (0, 0) is pixel (500, 1000).
    void showTallScreenThroughCamera()
    {
        platform().setScreenSize(1000, 2000);
        Node* cameraNode = engine().createNode("Camera");
        cameraNode->setLocalPosition({0, 0, -10});
        cameraNode->addComponent<Camera>()->setOrthographicSize(10);
    }

    Probe* probeOn(const std::string& nodeName)
    {
        Node* node = findAnywhere(nodeName);
        return node ? node->getComponent<Probe>() : nullptr;
    }
    // By name among every node, inactive ones included (Engine::find skips those).
    Node* findAnywhere(const std::string& name)
    {
        for (auto& root : engine().roots())
            if (Node* n = search(*root, name))
                return n;
        return nullptr;
    }

    HeadlessHarness harness;
    Journal journal;

private:
    static Node* search(Node& node, const std::string& name)
    {
        if (node.name() == name)
            return &node;
        for (auto& child : node.children())
            if (Node* n = search(*child, name))
                return n;
        return nullptr;
    }
};

} // namespace vexa::test
