#pragma once
// Single instances found or created on demand. T derives from Singleton<T>; the lookup finds
// an active T in the scene or makes "_" + T's name carrying a new T. Once the registered
// instance has seen the application quit, the lookup returns none and creates nothing, so
// components torn down at quit never resurrect a manager.
//
// The class-wide pair (_instance, _applicationIsQuitting) is per T and afresh with each engine.
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/type_name.h"
#include "platform/engine/engine.h"
#include "platform/engine/per_engine.h"

namespace quayside {
using namespace engine;

template <class T>
class Singleton : public Component {
public:
    static T* instance() {
        Ref<T>& registered = *_instance;
        if (!registered && !_applicationIsQuitting) {
            Scene& scene = Engine::Current().scene();
            registered = scene.FindObjectOfType<T>();
            if (!registered) {
                GameObject* holder = scene.CreateObject("_" + TypeName<T>());
                holder->AddComponent<T>();  // its Awake registers it
                if (!registered) registered = holder->GetComponent<T>();
            }
            scene.SetPersistent(&registered->gameObject());
        }
        return _applicationIsQuitting ? nullptr : registered.Get();
    }

    void ForceLoad() {}

protected:
    void Awake() override {
        if (*_instance) {
            gameObject().scene().Destroy(&gameObject());
            return;
        }
        _instance = static_cast<T*>(this);
        gameObject().scene().SetPersistent(&gameObject());
    }

    void OnApplicationQuit() override {
        _instance = nullptr;
        gameObject().scene().Destroy(&gameObject());
        _applicationIsQuitting = true;
    }

private:
    static inline PerEngine<Ref<T>> _instance;
    static inline PerEngine<bool> _applicationIsQuitting{false};
};

}  // namespace quayside
