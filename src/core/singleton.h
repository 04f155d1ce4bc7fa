#pragma once
// Single instances found or created on demand. T derives from Singleton<T>; the lookup finds
// an active T in the scene or makes "_" + T's name carrying a new T. Once the registered
// instance has seen the application quit, the lookup returns none and creates nothing, so
// components torn down at quit never resurrect a manager.
//
// The class-wide pair (_instance, _applicationIsQuitting) is per T; every new engine resets it.
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/type_name.h"
#include "platform/engine/engine.h"

namespace quayside {
using namespace engine;

template <class T>
class Singleton : public Component {
public:
    static T* instance() {
        RegisterReset();
        if (!_instance && !_applicationIsQuitting) {
            Scene& scene = Engine::Current().scene();
            _instance = scene.FindObjectOfType<T>();
            if (!_instance) {
                GameObject* holder = scene.CreateObject("_" + TypeName<T>());
                holder->AddComponent<T>();  // its Awake registers it
                if (!_instance) _instance = holder->GetComponent<T>();
            }
            scene.SetPersistent(&_instance->gameObject());
        }
        return _applicationIsQuitting ? nullptr : _instance.Get();
    }

    void ForceLoad() {}

protected:
    void Awake() override {
        RegisterReset();
        if (_instance) {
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
    static void RegisterReset() {
        static bool registered = [] {
            Engine::AddResetHook([] {
                _instance = nullptr;
                _applicationIsQuitting = false;
            });
            return true;
        }();
        (void)registered;
    }

    static inline Ref<T> _instance;
    static inline bool _applicationIsQuitting = false;
};

}  // namespace quayside
