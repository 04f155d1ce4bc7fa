#pragma once
// A template is a named recipe that builds an object tree with its components and designer
// values. Scene::Instantiate runs the recipe and then wakes the tree's components.
#include <functional>
#include <string>

namespace engine {

class GameObject;
class Scene;

class Template {
public:
    using Builder = std::function<GameObject*(Scene&)>;
    Template() = default;
    Template(std::string name, Builder builder) : _name(std::move(name)), _builder(std::move(builder)) {}

    const std::string& name() const { return _name; }
    explicit operator bool() const { return static_cast<bool>(_builder); }
    // Builds the tree and returns its root; called by Scene::Instantiate only.
    GameObject* Build(Scene& scene) const { return _builder(scene); }

private:
    std::string _name;
    Builder _builder;
};

}  // namespace engine
