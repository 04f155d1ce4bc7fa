#include "look/harbour_look.h"

namespace quayside::look {
namespace {

// Which of HarbourSurfaces() a shape is painted with (-1: plain).
int SurfaceOf(LookMesh mesh) {
    switch (mesh) {
        case LookMesh::Water: return 0;
        case LookMesh::Road: return 1;
        case LookMesh::Quay: return 2;
        case LookMesh::Coin: return 3;
        case LookMesh::Hull: break;
    }
    return -1;
}

const char* NameOf(LookMesh mesh) {
    switch (mesh) {
        case LookMesh::Hull: return "hull";
        case LookMesh::Water: return "sea";
        case LookMesh::Road: return "road";
        case LookMesh::Quay: return "quay";
        case LookMesh::Coin: return "coin";
    }
    return "";
}

}  // namespace

engine::gl::RenderLook HarbourLook() {
    engine::gl::RenderLook look;
    for (int i = 0; i < kLookMeshCount; ++i) {
        auto mesh = static_cast<LookMesh>(i);
        // The sea lies under everything and is lit at its vertices without shadows: it casts
        // none, and is drawn after what stands on it. The road and quay slabs cast onto what
        // lies beside them (the boats), but beyond the rest only onto the sea: the shadow map
        // need not reach that far for them.
        bool sea = mesh == LookMesh::Water, slab = mesh == LookMesh::Road || mesh == LookMesh::Quay;
        engine::gl::MeshLook shape{NameOf(mesh), BuildLookMesh(mesh), SurfaceOf(mesh), !sea, sea};
        shape.ground = slab;
        shape.casterMesh = BuildLookCasterMesh(mesh);
        look.meshes.push_back(std::move(shape));
    }
    look.surfaces = HarbourSurfaces();
    look.iconLibrary = IconLibrary();
    look.icons = HarbourIcons();
    look.markLibrary = MarkLibrary();
    look.marks = HarbourMarks();
    return look;
}

}  // namespace quayside::look
